/*
 * Checks curve evaluation against values worked out by hand, then the odd inputs: no keys, a
 * single key, keys out of order and times that are not finite. A table drives the regular cases,
 * and the looped curve is a copy of the linear one that differs only in its wrap mode.
 */
#include "engine/Curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using mx::Curve;
using mx::CurveWrap;

TEST(Curve, EvaluatesKeysTangentsAndWraps) {
    const Curve line = Curve::Linear({{0, 0}, {1, 2}, {3, 0}});
    Curve looped = line;
    looped.wrap = CurveWrap::Loop;
    // Flat tangents ease in and out: the middle of 0..1 sits halfway, a quarter lower.
    const Curve eased({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // A slope of 3 at the start overshoots a straight line early on.
    const Curve steep({{0, 0, 0, 3}, {1, 1, 0, 0}});
    struct Case {
        const Curve* curve;
        float t;
        float want;
        const char* what;
    } cases[] = {
        {&line, 0.5f, 1, "linear first segment"},
        {&line, 2, 1, "linear second segment"},
        {&line, 1, 2, "on a key"},
        {&line, -5, 0, "clamped before"},
        {&line, 9, 0, "clamped after"},
        {&looped, 3.5f, 1, "looped past the end"},
        {&looped, -2.5f, 1, "looped before start"},
        {&looped, 4, 2, "looped onto a key"},
        {&eased, 0.5f, 0.5f, "eased middle"},
        {&eased, 0.25f, 0.15625f, "eased quarter"},
        {&steep, 0.25f, 0.578125f, "steep start"},
    };
    // Eased at 0.25 is 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625; steep adds 3 * (t³ - 2t² + t) =
    // 0.421875 for its start slope. The loop is 3 long, so 3.5 and -2.5 both land on 0.5.
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.want, 1e-5f) << c.what;
}

TEST(Curve, DegenerateCurvesAndInputsStaySafe) {
    EXPECT_EQ(Curve().Evaluate(0.5f), 0);
    // First and last key are the same, so the loop has length 0, yet the key's value must still
    // come back.
    Curve one({{2, 7, 1, 1}}, CurveWrap::Loop);
    EXPECT_EQ(one.Evaluate(-3), 7);
    Curve c = Curve::Linear({{1, 1}, {0, 0}});  // given out of order
    EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, 1e-6f);
    c.AddKey({0.5f, 9, 0, 0});
    c.AddKey({0.5f, 3, 0, 0});  // replaces
    c.AddKey({std::numeric_limits<float>::quiet_NaN(), 1, 0, 0});
    // Two keys to begin with, one added at 0.5 and then replaced, and the one with a NaN time
    // dropped, leave 3.
    EXPECT_EQ(c.Keys().size(), 3u);
    EXPECT_EQ(c.Evaluate(0.5f), 3);
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
    c.wrap = CurveWrap::Loop;
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), 1);
}

}  // namespace
