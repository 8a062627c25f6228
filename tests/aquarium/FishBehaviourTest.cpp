/*
 * Runs fish from their asset bundles through whole lives (crossing, dropping in, being tapped,
 * posing as thumbnails) and checks what they did after the harness has advanced the clock. The
 * fixture resets the shared static state, installs a three-row fish table and hands out fish under
 * a bare parent. A test then adds the components it needs, starts them with a table row and a
 * depth band, and steps time with app. Nothing moves between two calls on app, so values read
 * there belong to the same frame. Random choices come from a fixed seed, or from a source pinned
 * to one number where a test needs a particular reaction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/ClickFish.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/MoveFish.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ScaleFish.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/TweenManager.hpp"
#include "framework/LoaderHelper.hpp"
#include "screens/BoosterHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

// Fish from their shipped bundles, swimming under a plain parent (no canvas, no hub).
class FishBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random sides, depths and picks come out the same on each run.
        mx::Random::Seed(5);
        GameTypes::Register();
        GameData::ResetForTests();
        MyAquariumHelper::ResetForTests();
        SystemInfoHelper::ResetForTests();
        // The tests lean on these numbers: 0.8 in the row of fish 5 is its thumbnail scale, and
        // 1.5 in the row of fish 2 multiplies its animation speed. A fish id used with Config must
        // have a row here.
        MyAquariumHelper::marivexes = MyAquariumHelper::ParseFishConfigs(
            "h\n5,1,0.8,0.6,1,1,aquarium_001,0,0,0\n37,1,0.9,0.6,2,1,aquarium_003,0,0,0\n"
            "2,1,0.7,0.5,1,1.5,aquarium_001,0,0,0\n");
        // The splash and the dart trail come from the common bundle.
        mx::AssetBundles::LoadFromFile(std::string(MX_DATA_DIR) + "/common.assetbundle");
        parent = mx::Node::Create("background");
    }
    void TearDown() override {
        // app is a member, so it outlives TearDown: the engine is still up while tweens and
        // bundles are cleared, tweens first because they act on nodes built from those bundles.
        mx::TweenManager::Get().Clear();
        mx::AssetBundles::UnloadAll(true);
        MyAquariumHelper::ResetForTests();
    }

    // Builds a fish under parent from its own bundle. Only the bare node and what the prefab holds
    // are there; the test adds the behaviour components.
    mx::Node* Make(const std::string& id) {
        // One test makes the same fish up to twelve times, so the bundle is loaded only when it is
        // not there yet.
        if (!mx::AssetBundles::Find("fish_" + id + ".assetbundle"))
            mx::AssetBundles::LoadFromFile(std::string(MX_DATA_DIR) + "/fish_" + id + ".assetbundle");
        auto model = LoaderHelper::GetAsset<mx::Template>(
            std::vector<std::string>{"fish_" + id + ".assetbundle"}, id + ".prefab");
        EXPECT_NE(model, nullptr) << id;
        // A missing prefab has already failed the expectation above; the plain node keeps the
        // lines after it from dereferencing null.
        mx::Node* fish = model ? model->Instantiate(parent) : mx::Node::Create(id, parent);
        fish->name = id;
        return fish;
    }
    // Dereferences the lookup unchecked, so the id has to be one of the rows from SetUp.
    static const FishConfig& Config(const char* id) { return *MyAquariumHelper::GetFishConfig(id); }
    // Depth range first, then height range. Equal ends pin the value: Band(5, 5, -100, 100) leaves
    // only depth 5 but a free height.
    static DepthFishConfigPtr Band(float z0, float z1, float y0, float y1) {
        auto entry = std::make_shared<DepthFishConfig>();
        entry->depth_config = AquariumDepthConfig{z0, z1, y0, y1};
        return entry;
    }

    AppHarness app;
    mx::Node* parent = nullptr;
};

TEST_F(FishBehaviourTest, CrossingTimesAndTheDepthLookFollowTheDepth) {
    struct Time {
        float z, speed, seconds;
    };
    // Depth is held at the ends of its range: -3 takes the 9.6 s of depth 0. Speed divides the
    // time, 12.8 / 2 = 6.4 at depth 5, and speed 0 counts as 1 instead of dividing by zero.
    for (const Time& t : {Time{0, 1, 9.6f}, Time{5, 1, 12.8f}, Time{12, 1, 16}, Time{-3, 1, 9.6f},
                          Time{0, 2, 4.8f}, Time{5, 2, 6.4f}, Time{12, 2, 8}, Time{5, 0, 12.8f}})
        EXPECT_NEAR(MoveFish::CrossingSeconds(t.z, t.speed), t.seconds, 1e-4f) << t.z << " at " << t.speed;
    struct Look {
        float z, scale, tint;
    };
    // Scale loses 0.045 per unit of depth, so depth 8 gives 1 - 0.36 = 0.64, and stops at 0.55
    // from depth 10. Tint is still full at 6, then drops to 0.75 at 8 and 0.5 at 10. In front of
    // depth 0 neither grows past 1.
    for (const Look& l : {Look{8, 0.64f, 0.75f}, Look{6, 0.73f, 1}, Look{0, 1, 1}, Look{-2, 1, 1},
                          Look{10, 0.55f, 0.5f}, Look{14, 0.55f, 0.5f}}) {
        EXPECT_NEAR(ScaleFish::ScaleAt(1, l.z), l.scale, 1e-5f) << l.z;
        EXPECT_NEAR(ScaleFish::TintAt(l.z), l.tint, 1e-5f) << l.z;
    }
}

TEST_F(FishBehaviourTest, ACrossingKeepsItsDepthLeadsWithItsHeadAndCallsBackOnceGone) {
    bool seen_left = false, seen_right = false;
    // The side is drawn at random, so rounds repeat until both sides were seen. Twelve is the
    // limit, and the check after the loop fails if one side never came.
    for (int round = 0; round < 12 && !(seen_left && seen_right); ++round) {
        mx::Node* fish = Make("5");
        auto* move = fish->AddComponent<MoveFish>();
        fish->AddComponent<ScaleFish>()->StartScaleFish(0.6f);
        int left_calls = 0;
        // The node is destroyed during the round, so the loop asks this weak handle before it
        // touches the raw pointer.
        mx::Weak<mx::Node> weak(fish);
        bool gone_before_callback = false;
        // The callback writes to locals of this round by reference; the round therefore has to
        // outlast the crossing.
        move->StartMove(Config("5"), Band(5, 5, -100, 100), [&] {
            ++left_calls;
            gone_before_callback = !weak || weak.Get()->IsPendingDestroy();
        });
        // right_running names the side the fish starts from: true puts it at +w, and x then falls
        // as it swims left.
        const bool right = move->right_running;
        (right ? seen_right : seen_left) = true;
        const float w = move->screen_width_size;
        EXPECT_FLOAT_EQ(w, fish->RectSize().x + 540);
        EXPECT_FLOAT_EQ(fish->position.x, right ? w : -w);
        auto* art = fish->GetComponentInChildren<mx::SkeletalGraphic>();
        EXPECT_EQ(art->node()->scale.x < 0, right) << "mirrored when it swims left";
        const double seconds = MoveFish::CrossingSeconds(5, 1);
        double t = 0;
        float last_x = fish->position.x;
        // Steps of a quarter second, ending when the fish is destroyed or one second after it was
        // due. The end is noticed up to 0.25 s late: 12.8 s reads as 13.0, which is why the
        // duration check allows 0.3.
        while (weak && !weak.Get()->IsPendingDestroy() && t < seconds + 1) {
            app.Seconds(0.25);
            t += 0.25;
            if (!weak) break;
            EXPECT_FLOAT_EQ(fish->position.z, 5) << "a flat band gives one depth";
            EXPECT_LT(std::abs(fish->rotation_z), 60.f) << "never upside down";
            // The first half second is left out of the direction check.
            if (t > 0.5) {
                EXPECT_EQ(fish->position.x < last_x, right) << "the head leads";
            }
            EXPECT_NEAR(fish->scale.x, ScaleFish::ScaleAt(0.6f, 5), 1e-5f);
            last_x = fish->position.x;
        }
        EXPECT_EQ(left_calls, 1);
        EXPECT_TRUE(gone_before_callback);
        EXPECT_NEAR(t, seconds, 0.3) << "the crossing lasts T(z) / speed";
        // Destruction is deferred: the node may still be pending when the loop ends, and one more
        // frame empties the handle.
        app.Frames(1);
        EXPECT_FALSE(weak);
    }
    EXPECT_TRUE(seen_left && seen_right);
}

TEST_F(FishBehaviourTest, AFishDestroyedMidCrossingEndsWithoutCallingBack) {
    mx::Node* fish = Make("5");
    auto* move = fish->AddComponent<MoveFish>();
    int calls = 0;
    // Depths 0 to 2 take at least 9.6 s to cross, so two seconds later the fish is well on its
    // way.
    move->StartMove(Config("5"), Band(0, 2, 0, 0), [&] { ++calls; });
    app.Seconds(2);
    ASSERT_TRUE(move->running_tweener);
    // The handle is copied out because the component that holds it dies with the fish.
    mx::TweenHandle tween = move->running_tweener;
    mx::Destroy(fish);
    // Longer than the slowest crossing at speed 1, 16 s, so a callback that survived the fish
    // would have come by now.
    app.Seconds(20);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(tween) << "the tween ended with its fish";
}

TEST_F(FishBehaviourTest, ADropInFallsFromAboveRightsItselfAndSwimsOutTheOtherSide) {
    mx::Node* fish = Make("2");
    auto* move = fish->AddComponent<MoveFish>();
    mx::Vec3 end;
    int calls = 0;
    // A default entry without a band: the depth is then chosen by the drop itself, and the test
    // reads it back below.
    move->StartJoin(Config("2"), std::make_shared<DepthFishConfig>(), [&] {
        ++calls;
        end = fish->position;  // still there until the frame ends
    });
    const bool right = move->right_running;
    const float w = move->screen_width_size;
    EXPECT_FLOAT_EQ(fish->position.x, right ? 0.4f * w : -0.4f * w);
    EXPECT_FLOAT_EQ(fish->position.y, 1920);
    EXPECT_FLOAT_EQ(fish->rotation_z, right ? 80.f : -80.f);
    EXPECT_NE(fish->Find("effect_by_fish(Clone)"), nullptr);
    const float z = fish->position.z;
    EXPECT_TRUE(z >= 0 && z <= 5);

    // The first second has no crossing tween yet: a pause leaves the drop alone, a new
    // speed reaches only the animation.
    auto* art = fish->GetComponentInChildren<mx::SkeletalGraphic>();
    move->Pause();
    move->UpdateTimeScale(3, 2);
    EXPECT_FLOAT_EQ(art->time_scale, 1.5f * 2);
    app.Seconds(0.5);
    EXPECT_LT(fish->position.y, 1900) << "the drop goes on";
    // Back to normal before the crossing starts, so that the waiting time computed below, at speed
    // 1, holds.
    move->UpdateTimeScale(1, 1);

    app.Seconds(1.2);
    EXPECT_NEAR(fish->position.y, -250, 0.5f);
    EXPECT_NEAR(fish->rotation_z, 0, 0.5f);
    // From 0.4w to the opposite edge is 1.4w, against 2w for a full crossing, so part of the
    // crossing time is enough. At depth 5 the wait is 12.8 * 0.65 + 0.5 = 8.82 s.
    app.Seconds(MoveFish::CrossingSeconds(z, 1) * 0.65 + 0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(end.x, right ? -w : w, 1);
    EXPECT_NEAR(end.y, -250, 0.5f);
}

TEST_F(FishBehaviourTest, TheSquidTappedAHundredTimesNeverAsksForCoins) {
    mx::Node* fish = Make("37");  // not crossing: it stays for all hundred taps
    auto* click = fish->AddComponent<ClickFish>();
    click->StartClickFish("37");
    const int coins = BoosterHelper::GetBoosterNumber("booster_coins");
    mx::PointerEventData tap;
    for (int i = 0; i < 100; ++i) {
        click->OnPointerDown(tap);
        // "dianji_fangda" is the animation that goes with the coin reaction, so seeing it during a
        // reaction would mean the squid had picked coins.
        EXPECT_FALSE(click->dianji_running &&
                     click->skeleton_graphic->GetCurrent(0)->Name() == "dianji_fangda");
        // Gives the reaction time to end, so that the next tap is not simply ignored.
        app.Seconds(0.7);
    }
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), coins);
    EXPECT_EQ(GameData::Get().free_coins_ticks, 0);
}

TEST_F(FishBehaviourTest, TapsAreIgnoredWhileTheFishReactsAndTakenAgainInItsLastSwim) {
    mx::Node* fish = Make("5");
    auto* move = fish->AddComponent<MoveFish>();
    move->StartMove(Config("5"), Band(0, 2, 0, 0), {});
    auto* click = fish->AddComponent<ClickFish>();
    click->StartClickFish("5");
    app.Frames(2);
    mx::PointerEventData tap;
    // The pinned draw decides the reaction: 50 picks the dart, 0 the coins. An empty source
    // afterwards gives the choice back to the normal generator.
    mx::Random::SetSource([] { return std::uint64_t{50}; });  // the dart
    click->OnPointerDown(tap);
    mx::Random::SetSource({});
    ASSERT_TRUE(click->dianji_running);
    // The dart shows in the time scale of the crossing tween. No frame runs before the second tap,
    // so exact equality is the right comparison.
    const float scale = move->running_tweener.Get()->TimeScale();
    mx::Random::SetSource([] { return std::uint64_t{0}; });  // would be coins, if taken
    click->OnPointerDown(tap);
    mx::Random::SetSource({});
    EXPECT_EQ(move->running_tweener.Get()->TimeScale(), scale) << "still darting";
    EXPECT_NE(click->skeleton_graphic->GetCurrent(0)->Name(), "dianji_fangda");
    app.Seconds(0.6);  // the dart is over: its last swim takes taps
    EXPECT_FALSE(click->dianji_running);
    mx::Random::SetSource([] { return std::uint64_t{0}; });
    click->OnPointerDown(tap);
    mx::Random::SetSource({});
    EXPECT_TRUE(click->dianji_running);
    EXPECT_EQ(click->skeleton_graphic->GetCurrent(0)->Name(), "dianji_fangda");
}

TEST_F(FishBehaviourTest, MissingAnimationsNeverHangTheIdleLoops) {
    // A rig with no "youdong2", and one with no animation at all.
    mx::Node* fish = Make("5");
    auto* art = fish->GetComponentInChildren<mx::SkeletalGraphic>();
    const std::string rig = R"({"sheet": "5_sheet.png", "bones": [{"name": "root"}],
        "animations": {"youdong1": {"duration": 0.5}, "dianji_fangda": {"duration": 0.5}}})";
    // The argument is built before SetSkeletonData runs, so art->Data() is still the old skeleton
    // and the new rig borrows its sheet.
    art->SetSkeletonData(mx::SkeletonData::Parse(rig, "rig.skeleton.json", [art](std::string_view) {
        return art->Data() ? art->Data()->Sheet() : nullptr;
    }));
    ASSERT_TRUE(art->Data());
    auto* click = fish->AddComponent<ClickFish>();
    click->StartClickFish("5");
    // Twenty turns of the 0.5 s animation, enough for the idle loop to come upon the missing one.
    app.Seconds(10);
    EXPECT_TRUE(art->HasAnimation("youdong1"));
    EXPECT_EQ(art->GetCurrent(0)->Name(), "youdong1") << "the missing pick is skipped";

    mx::Node* bare = Make("2");
    auto* still = bare->GetComponentInChildren<mx::SkeletalGraphic>();
    // With no skeleton data there is no duration to wait for; a loop that did not yield would
    // never let the call on app return.
    still->SetSkeletonData(nullptr);
    bare->AddComponent<ClickFish>()->StartClickFish("2");
    bare->AddComponent<ViewFish>();
    app.Seconds(2);  // ends: each turn waits a frame
    SUCCEED();
}

TEST_F(FishBehaviourTest, ThumbnailsAreSizedAliveStillOrDark) {
    mx::Node* fish = Make("5");
    auto* thumbnail = fish->AddComponent<FishThumnail>();
    thumbnail->SetFish("nobody");
    EXPECT_FLOAT_EQ(fish->scale.x, 1) << "an unknown fish leaves the scale";
    thumbnail->SetFish("5");
    EXPECT_FLOAT_EQ(fish->scale.x, 0.8f);

    auto* art = thumbnail->skeleton_graphic;
    ASSERT_NE(art, nullptr);
    thumbnail->SetStatus(false);
    EXPECT_TRUE(art->Frozen());
    EXPECT_EQ(art->GetCurrent(0)->Name(), "youdong1");
    EXPECT_FLOAT_EQ(art->GetColor().r, FishThumnail::color_value);
    // Taken while frozen, so that an equal value a second later proves the pose is held.
    const auto before = art->BoneLocalPosition("tail");
    app.Seconds(1);
    EXPECT_EQ(art->BoneLocalPosition("tail")->y, before->y) << "the pose stays";

    thumbnail->SetStatus(true);  // unlocked on a capable phone: alive, in its own colours
    EXPECT_FALSE(art->Frozen());
    EXPECT_FLOAT_EQ(art->GetColor().r, 1);
    ASSERT_NE(fish->GetComponent<ViewFish>(), nullptr);
    EXPECT_TRUE(fish->GetComponent<ViewFish>()->enabled);

    // A static flag that outlives the test; SetUp puts it back through ResetForTests.
    SystemInfoHelper::system_available = false;
    thumbnail->SetStatus(true);  // a low tier: still
    // Stillness and darkness are separate: a locked fish is frozen and dark, an unlocked one on a
    // low tier is frozen in full colour.
    EXPECT_TRUE(art->Frozen());
    EXPECT_FALSE(fish->GetComponent<ViewFish>()->enabled);
    EXPECT_FLOAT_EQ(art->GetColor().r, 1);
}

}  // namespace
