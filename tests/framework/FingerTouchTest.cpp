#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Routine.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenManager.hpp"
#include "framework/FingerTouchHelper.hpp"
#include "framework/TransformExtension.hpp"
#include "support/AppHarness.hpp"

namespace {

class Host : public mx::Component {};

// Follows one finger at the end of each frame until it is lifted, as a card drag does.
mx::Routine Follow(int finger, std::vector<mx::Vec2>* seen, bool* lifted) {
    mx::Touch touch;
    while (true) {
        co_await mx::EndOfFrame{};
        if (!FingerTouchHelper::Contains(finger, touch)) break;
        seen->push_back(touch.position);
    }
    *lifted = true;
    EXPECT_EQ(touch.finger_id, 0);
    EXPECT_FLOAT_EQ(touch.position.x, 0) << "a lifted finger reads as all zeros";
}

}  // namespace

TEST(FingerTouch, ARoutineFollowsItsFingerAtTheEndOfEachFrameUntilItLifts) {
    std::vector<mx::Vec2> seen;
    bool lifted = false;
    AppHarness app;
    auto& in = app.Input();
    in.Press(2, {100, 100});
    app.Frames(1);
    mx::Node::Create("board")->AddComponent<Host>()->StartRoutine(Follow(2, &seen, &lifted));
    in.Press(0, {900, 900});  // another finger changes nothing for this one
    in.MoveTo(2, {110, 100});
    app.Frames(1);
    in.MoveTo(0, {800, 800});
    in.MoveTo(2, {130, 90});
    app.Frames(1);
    in.Release(2, {140, 90});
    app.Frames(1);
    EXPECT_TRUE(lifted) << "the release frame already reads the finger as gone";
    // Started between frames, its first end of frame is the next frame's.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].x, 110);
    EXPECT_FLOAT_EQ(seen[1].x, 130);
    EXPECT_FLOAT_EQ(seen[1].y, 90);
}

TEST(FingerTouch, TheRefusalShakeRunsFourDiagonalPunchesAndEndsAtRest) {
    AppHarness app;
    mx::Node* punch = mx::Node::Create("punch_transform");
    punch->position = {3, 4, 0};  // left over from an interrupted move
    auto& tm = mx::TweenManager::Get();
    TransformExtension::DOPunchPoker(punch);
    EXPECT_FLOAT_EQ(punch->position.x, 0) << "starts from rest";
    EXPECT_TRUE(tm.IsTweening(mx::NodeTarget(punch))) << "the node is the shake's id";

    bool along = false, across = false;
    float widest = 0;
    for (int i = 0; i < 11; ++i) {  // 11 frames of 1/60 s: just under the 0.2 s
        app.Frames(1);
        mx::Vec3 p = punch->position;
        EXPECT_NEAR(std::abs(p.x), std::abs(p.y), 1e-3f) << "every punch is diagonal";
        along = along || (p.x * p.y > 0.01f);
        across = across || (p.x * p.y < -0.01f);
        widest = std::max(widest, std::abs(p.x));
    }
    EXPECT_TRUE(along && across) << "(10, 10)-type and (10, -10)-type punches both ran";
    EXPECT_LE(widest, 10.001f);
    app.Seconds(0.1);
    EXPECT_FLOAT_EQ(punch->position.x, 0);
    EXPECT_FLOAT_EQ(punch->position.y, 0);
    EXPECT_FALSE(tm.IsTweening(mx::NodeTarget(punch)));

    // A stop mid-shake, and a new shake over a running one, each leave one clean shake.
    TransformExtension::DOPunchPoker(punch);
    app.Frames(2);
    TransformExtension::StopPunchPoker(punch);
    EXPECT_FLOAT_EQ(punch->position.x, 0);
    app.Frames(1);
    EXPECT_FLOAT_EQ(punch->position.x, 0);
    EXPECT_FALSE(tm.IsTweening(mx::NodeTarget(punch)));
    TransformExtension::DOPunchPoker(punch);
    app.Frames(2);
    TransformExtension::DOPunchPoker(punch);
    EXPECT_EQ(tm.Kill(mx::NodeTarget(punch)), 1);
}
