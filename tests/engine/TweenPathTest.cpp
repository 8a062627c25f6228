/*
 * Checks tweens that move a value along a path and tweens that shake or punch it about its
 * starting value. The path's geometry is sampled directly, while the tweens are driven by stepping
 * the shared TweenManager by hand, so time passes only when a test says so. That manager outlives
 * a single test, which is why the fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Random.hpp"
#include "engine/tween/Tweens.hpp"

namespace mx {
namespace {

// Angles are compared by cosine, so values a full turn apart count as equal: 270 passes for -90.
constexpr float kRad = 3.14159265f / 180;

class TweenPathTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() { TweenManager::Get().Clear(); }
    static void Run(double seconds, double dt = 0.01) {
        // Adding 0.5 before the cast keeps a quotient such as 59.9999 from losing its last step.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i)
            TweenManager::Get().Update(dt, dt);
    }
};

// Equal steps of t cover equal lengths, though the waypoints are spaced very unevenly.
TEST_F(TweenPathTest, CatmullRomMovesAtEvenSpeedThroughItsPoints) {
    const std::vector<Vec3> points{{0, 0, 0}, {10, 40, 0}, {200, 90, 5}, {320, 0, 0}};
    const TweenPath path(points, PathType::CatmullRom, 10);
    EXPECT_EQ(path.PointAt(0), points.front());
    EXPECT_EQ(path.PointAt(1), points.back());
    constexpr int kSteps = 100;
    std::vector<float> steps;
    for (int i = 0; i < kSteps; ++i) {
        steps.push_back(
            (path.PointAt((i + 1.0f) / kSteps) - path.PointAt(static_cast<float>(i) / kSteps)).Length());
    }
    const float expected = path.Length() / kSteps;
    for (float s : steps) EXPECT_NEAR(s, expected, expected * 0.03f);
    // It passes through the inner waypoints.
    for (const Vec3& p : {points[1], points[2]}) {
        float best = 1e9f;
        // Straight lines between the waypoints add up to about 388, so these samples lie roughly
        // 0.1 apart and the nearest one falls within about 0.05 of a waypoint.
        for (int i = 0; i <= 4000; ++i) best = std::min(best, (path.PointAt(i / 4000.0f) - p).Length());
        EXPECT_LT(best, 0.1f);
    }
}

TEST_F(TweenPathTest, LinearPathTweenStartsAtTheTargetAndTurnsAlongIt) {
    Vec3 pos{0, 0, 0};
    float rot = 0;
    // The first waypoint is the start itself and is not doubled.
    Tweens::Path([&] { return pos; }, [&](const Vec3& p) { pos = p; },
                 {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 2)
        .SetLookAhead(0.1f, Vec3{-1, 0, 0}, [&](float z) { rot = z; })
        .SetEase(Ease::Linear);
    // 200 units in 2 s is 100 units a second: x is 50 after 0.5 s, and after 1.5 s the point is 50
    // up the second leg.
    Run(0.5);
    EXPECT_NEAR(pos.x, 50, 1e-3);
    EXPECT_NEAR(pos.y, 0, 1e-3);
    EXPECT_NEAR(std::cos((rot - 180) * kRad), 1, 1e-6);  // -x axis pointed at +x
    Run(1.0);
    EXPECT_NEAR(pos.x, 100, 1e-3);
    EXPECT_NEAR(pos.y, 50, 1e-3);
    EXPECT_NEAR(std::cos((rot + 90) * kRad), 1, 1e-6);  // -x axis pointed up
    Run(0.5);
    EXPECT_EQ(pos, (Vec3{100, 100, 0}));
}

struct ShakeCase {
    const char* name;
    bool punch;
    Vec3 strength;
};

TEST_F(TweenPathTest, ShakesAndPunchesRepeatUnderASeedAndEndWhereTheyStarted) {
    const ShakeCase cases[] = {
        {"position shake", false, {30, 30, 0}},
        {"rotation shake", false, {0, 0, 20}},
        {"scale punch", true, {0.2f, 0.2f, 0}},
    };
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto play = [&](std::uint32_t seed) {
            // Clearing and reseeding put both plays with one seed on the same footing, so their
            // recorded writes must match exactly.
            Clear();
            Random::Seed(seed);
            Vec3 v{1, 2, 3};
            std::vector<Vec3> seen;
            auto get = [&] { return v; };
            auto set = [&](const Vec3& x) {
                v = x;
                seen.push_back(x);
            };
            if (c.punch) {
                Tweens::Punch(get, set, 0.5f, PunchSettings{c.strength, 10, 1});
            } else {
                Tweens::Shake(get, set, 0.5f, ShakeSettings{c.strength, 10, 90, true});
            }
            Run(0.6);
            EXPECT_EQ(v, (Vec3{1, 2, 3}));
            return seen;
        };
        const auto first = play(99);
        EXPECT_EQ(first, play(99));
        float widest = 0;
        for (const Vec3& x : first) widest = std::max(widest, (x - Vec3{1, 2, 3}).Length());
        // For strength {30, 30, 0}, 42.4 long, the farthest excursion has to lie between 12.7 and
        // 42.4.
        EXPECT_GT(widest, c.strength.Length() * 0.3f);
        EXPECT_LE(widest, c.strength.Length() + 1e-4f);
        if (!c.punch) {
            EXPECT_NE(first, play(100));
        }
    }
}

}  // namespace
}  // namespace mx
