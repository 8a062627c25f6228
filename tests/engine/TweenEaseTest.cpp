/*
 * Checks the easing curves as plain functions of time from 0 to 1, and then their effect on
 * running tweens. General rules are tried on whole families of curves, and single known values pin
 * down the shape, which those rules alone would leave open. The last test drives the shared tween
 * manager by hand and clears it before its local variables go.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tweens.hpp"

namespace mx {
namespace {

struct Family {
    const char* name;
    Ease in, out, in_out;
};

const Family kFamilies[] = {
    {"sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {"quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {"cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {"quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {"quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {"expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {"circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {"back", Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {"elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {"bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

TEST(TweenEaseTest, EveryCurveStartsAtZeroEndsAtOneAndMirrors) {
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.3f), 0.3f);
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (Ease e : {f.in, f.out, f.in_out}) {
            // Compared exactly, not nearly, so that a finished tween lands on its end value
            // without a rounding error.
            EXPECT_EQ(EaseValue(e, 0), 0);
            EXPECT_EQ(EaseValue(e, 1), 1);
            EXPECT_EQ(EaseValue(e, -0.5f), 0);  // clamped
            EXPECT_EQ(EaseValue(e, 2), 1);
        }
        // Out is In played backwards; in-out passes the middle at one half.
        for (float t : {0.1f, 0.3f, 0.7f}) EXPECT_NEAR(EaseValue(f.out, t), 1 - EaseValue(f.in, 1 - t), 1e-5);
        EXPECT_NEAR(EaseValue(f.in_out, 0.5f), 0.5f, 1e-5);
        // The second half is the first one turned about the middle. For quad, 0.2 gives 0.08 and
        // 0.8 gives 0.92.
        EXPECT_NEAR(EaseValue(f.in_out, 0.2f), 1 - EaseValue(f.in_out, 0.8f), 1e-5);
    }
}

TEST(TweenEaseTest, Midpoints) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // The values follow from the usual formulas: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, and
    // InOutQuad at 0.25 is 2 * 0.25^2 = 0.125.
    const Case cases[] = {
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},    // dips below the start
        {Ease::OutElastic, 0.5f, 1.015625f},  // overshoots the end
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5);
    }
}

TEST(TweenEaseTest, TweensDefaultToOutQuadAndTakeFunctionEases) {
    float plain = 0, stepped = 0;
    // Makes a setter that writes to the caller's variable by reference, so that variable must
    // outlive the tween.
    auto move = [](float& v) { return [&v](const float& x) { v = x; }; };
    Tweens::To<float>([] { return 0.0f; }, move(plain), 1, 1);
    Tweens::To<float>([] { return 0.0f; }, move(stepped), 1, 1).SetEase([](float t) {
        return t < 0.5f ? 0 : 1;
    });
    TweenManager::Get().Update(0.25, 0.25);
    // A quarter of the way, OutQuad gives 1 - 0.75^2 = 0.4375. The custom ease is still below its
    // step, which it reaches at exactly 0.5 on the next update.
    EXPECT_FLOAT_EQ(plain, 0.4375f);
    EXPECT_FLOAT_EQ(stepped, 0);
    TweenManager::Get().Update(0.25, 0.25);
    EXPECT_FLOAT_EQ(plain, 0.75f);
    EXPECT_FLOAT_EQ(stepped, 1);
    // Both tweens are only half done and still hold references to the locals.
    TweenManager::Get().Clear();
}

}  // namespace
}  // namespace mx
