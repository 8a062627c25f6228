/*
 * Runs tweens on scene nodes through the frames of a headless app, so their order within a frame,
 * their clock and their ties to a node's life are tested together. A fixture starts the app in a
 * folder of its own and steps it by a fixed time, which makes positions after a given number of
 * frames predictable. The tween manager and the time scale are shared by the process, so they are
 * put back between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/App.hpp"
#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenHandle.hpp"

namespace mx {
namespace {

// Node tweens inside the headless app, so they move with its frames (1/64 s each, exact).
class TweenNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetConsole(false);
        // The test's name is part of the folder's name, which keeps the tests of one run apart;
        // anything left there by an earlier run is removed first.
        dir_ = std::filesystem::temp_directory_path() /
               ("mx_tween_node_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        AppOptions options;
        options.data_dir = dir_;
        options.fixed_step = 1.0 / 64;
        app_ = std::make_unique<App>(options);
        ASSERT_TRUE(app_->Start()) << app_->LastError();
        TweenManager::Get().Clear();
    }
    void TearDown() override {
        TweenManager::Get().Clear();  // before the app's nodes go
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    // With 64 frames to the second, 16 frames are a quarter of a second and 32 are half.
    void Frames(int n) { app_->Step(n); }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
};

// Reads the node's x in its update and late update of each frame.
struct Watcher : Component {
    // The -1 is a value the tween does not pass through, so a callback that did not run shows up.
    float seen_in_update = -1, seen_in_late = -1;
    void Update() override { seen_in_update = node()->position.x; }
    void LateUpdate() override { seen_in_late = node()->position.x; }
};

TEST_F(TweenNodeTest, TweensMoveAfterUpdatesAndBeforeLateUpdates) {
    Node* n = Node::Create("mover");
    auto* w = n->AddComponent<Watcher>();
    DOLocalMoveX(n, 64, 1).SetEase(Ease::Linear);
    Frames(16);
    EXPECT_FLOAT_EQ(n->position.x, 16);
    EXPECT_FLOAT_EQ(w->seen_in_late, 16);
    // The tween moves one unit per frame. Update runs before it in frame 16 and still sees the 15
    // of the frame before, while the late update sees 16.
    EXPECT_FLOAT_EQ(w->seen_in_update, 15);
    Frames(48);
    EXPECT_FLOAT_EQ(n->position.x, 64);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenNodeTest, DestroyedNodeStopsItsTweensWithoutComplete) {
    Node* n = Node::Create("box");
    int completes = 0, kills = 0;
    Sequence& s = Tweens::MakeSequence();
    // The two tweens run one after the other, so after a quarter of a second the node is destroyed
    // in the middle of the scaling, with the move not yet begun.
    s.Append(DOScale(n, 2.0f, 0.5f)).Append(DOLocalMove(n, {10, 10, 0}, 0.5f));
    s.OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    DORotateZ(n, 90, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Frames(16);
    Destroy(n);
    Frames(64);  // the sanitizer build catches any write into the freed node
    EXPECT_EQ(completes, 0);
    // One kill comes from the sequence as a whole and one from the rotation.
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenNodeTest, RealTimeTweensRunWhileTheGameIsStopped) {
    Node* n = Node::Create("dim");
    // The two tweens differ in their clock: with the time scale at 0, this one finishes its half
    // second in 32 frames and the scaling does not move at all.
    DOAnchorPosX(n, 1, 0.5f).SetEase(Ease::Linear).SetRealTime();
    DOScaleY(n, 0, 0.5f);
    Time::SetTimeScale(0);
    Frames(32);
    EXPECT_FLOAT_EQ(n->AnchoredPosition().x, 1);
    EXPECT_FLOAT_EQ(n->scale.y, 1);
    // The scale is global and would otherwise stop the tweens of later tests.
    Time::SetTimeScale(1);
}

TEST_F(TweenNodeTest, KillAndCompleteByNode) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    int completes = 0;
    DOLocalMoveY(a, 100, 1).SetEase(Ease::Linear);
    DOSizeDelta(a, {300, 300}, 1).OnComplete([&] { ++completes; });
    DOShakeRotation(b, 1, 20);
    TweenHandle punch = DOPunchPosition(b, {10, 10, 0}, 1);
    Frames(32);
    // Completing moves both of a's tweens to their end at half time, but just one of them has a
    // callback. They are then gone, so the later DOKill(a) finds nothing.
    EXPECT_EQ(DOComplete(a), 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(a->position.y, 100);
    EXPECT_EQ(a->size, (Vec2{300, 300}));
    EXPECT_EQ(DOKill(b), 2);
    // The handle turns false once its tween is killed, which makes it fit for asking whether the
    // tween still lives.
    EXPECT_FALSE(punch);
    EXPECT_EQ(DOKill(a), 0);
    // A null node gets a dead tween and a warning.
    log::ClearRecent();
    TweenHandle none = DOLocalMove(nullptr, {1, 1, 1}, 1);
    EXPECT_FALSE(none);
    EXPECT_TRUE(log::RecentContains(log::Level::Warning, "null node"));
}

TEST_F(TweenNodeTest, ShakesAndPathsOnNodesEndWhereTheyShould) {
    Node* n = Node::Create("shaker");
    n->rotation_z = 15;
    n->position = {5, 5, 0};
    DOShakeRotation(n, 0.5f, 30);
    Frames(16);
    // Halfway through, the node has to be off its angle, or the return to 15 below would prove
    // nothing.
    EXPECT_NE(n->rotation_z, 15);
    Frames(16);
    EXPECT_FLOAT_EQ(n->rotation_z, 15);
    PathTween& p = DOLocalPath(n, {{5, 100, 0}, {100, 100, 0}}, 1, PathType::CatmullRom);
    p.SetLookAhead(0.1f, {1, 0, 0}, RotationZSetter(n));
    Frames(64);
    EXPECT_EQ(n->position, (Vec3{100, 100, 0}));
    // The cosine ignores whole turns, and above 0.99 it means within about 8 degrees of the +x
    // direction.
    EXPECT_GT(std::cos(n->rotation_z * 3.14159265f / 180), 0.99f);  // heading along +x at the end
}

TEST_F(TweenNodeTest, RotationsTurnTheWholeDistanceOrTheShortWay) {
    struct Case {
        float from, to;
        RotateMode mode;
        float start;  // where the turn is taken from: the same look nearest the end, when short
    };
    // For the short way the start is moved by whole turns until it is nearest the end: 350 becomes
    // -10 on the way to 10, and 10 becomes 370 on the way to 350.
    const Case cases[] = {
        {20, -1080, RotateMode::Full, 20},         // 1100 degrees backwards
        {-1080, 20, RotateMode::Shortest, 0},      // looks like 0: +20
        {350, 10, RotateMode::Shortest, -10},      // across 0, not back round
        {10, 350, RotateMode::Shortest, 370},
        {0, 180, RotateMode::Shortest, 0},
        {0, 10, RotateMode::Full, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* n = Node::Create("dial");
        n->rotation_z = c.from;
        DORotateZ(n, c.to, 1, c.mode).SetEase(Ease::Linear);
        // 30 of 64 frames should cover about 0.47 of the way. A turn from 350 to 10 the long way
        // round would be near 191 by now, giving a part of about 10, well outside the bounds.
        Frames(30);
        const float part = (n->rotation_z - c.start) / (c.to - c.start);
        EXPECT_GT(part, 0.3f);
        EXPECT_LT(part, 0.7f);
        Frames(60);
        // The remainder drops whole turns, so any angle that looks like the end passes. Full mode
        // must also land on the number itself, such as -1080.
        EXPECT_NEAR(std::remainder(n->rotation_z - c.to, 360.f), 0, 1e-3f);
        if (c.mode == RotateMode::Full) {
            EXPECT_FLOAT_EQ(n->rotation_z, c.to);
        }
        Destroy(n);
    }
}

}  // namespace
}  // namespace mx
