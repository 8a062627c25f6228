// The unlock of a new aquarium on the hub: the popup's late close, the picture's flight
// into the aquarium button and its bubble, the holds the flight takes and gives back
// (also when it is cut short), and the tutorial into the chooser's new item.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumScreenFixture.hpp"
#include "aquarium/AquariumsScene.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "screens/TutorialHelper.hpp"

namespace {

// Looks at an unlock from outside, through the nodes it leaves in the scene and the static state
// of the helpers. The flight can be reached through the popup or started alone with Fly, which
// spares the cases that are not about the popup its waiting time.
class AquariumUnlockTest : public AquariumScreenTest {
protected:
    // Dereferences the lookup directly, so the id must be one that has a config.
    static const AquariumConfig& Config(const char* id) { return *MyAquariumHelper::GetAquariumConfig(id); }
    mx::Node* Bubble() const {
        return At(std::string(kAquariumButton) + "/message_background(Clone)");
    }
    // The flying picture hangs under a root named UIEffect, outside the hub's own tree. Several
    // roots may bear that name, so the search goes on past one without a live holder; a holder
    // marked for destruction counts as gone.
    static mx::Node* Holder() {
        for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i) {
            mx::Node* root = mx::Scene::GetRoot(i);
            if (root->name != "UIEffect") continue;
            if (mx::Node* h = root->Find("aquarium_thumbnail_background"); h && !h->IsPendingDestroy()) return h;
        }
        return nullptr;
    }
    // False also when there is no tank, canvas or raycaster, so a false result means no more than
    // that touches don't get through.
    static bool TankTakesTouches() {
        mx::Node* root = MyAquariumHelper::aquarium_background.Get();
        mx::Node* canvas = root ? root->Find("main_canvas") : nullptr;
        auto* r = canvas ? canvas->GetComponent<mx::GraphicRaycaster>() : nullptr;
        return r && r->enabled;
    }
    // The flight alone, started on the hub as the popup's close starts it.
    void Fly(const char* id) {
        // The routine runs on the hub it is also given, which ties the flight to that hub's life.
        // The 2.5 s are enough for the flight to end and its bubble to be there.
        HomeScene* hub = run.Hub();
        hub->StartRoutine(MyAquariumHelper::InstantiateViewAquariumThumbnail(id, hub));
        run.Harness().Seconds(2.5);
    }
};

TEST_F(AquariumUnlockTest, ThePopupClosesAfterItsLabelAndThePictureFliesIntoAButtonBubble) {
    StartOnHub(Record(4));
    MyAquariumHelper::UnlockAquarium(Config("aquarium_002"));
    EXPECT_EQ(MyAquariumHelper::current_unlock_aquarium->string_aquarium, "aquarium_002");
    // Checks at 0.4 s and 0.6 s enclose the half-second delay before the popup opens.
    run.Harness().Seconds(0.4);
    EXPECT_EQ(At(Path("aquarium_unlock_scene", "")), nullptr) << "half a second first";
    run.Harness().Seconds(0.2);
    BaseScene* popup = Top();
    ASSERT_NE(At(Path("aquarium_unlock_scene", "")), nullptr);
    // Read up to 0.1 s after the popup really opened, so times measured from here are slightly
    // late. The early tap at 1.9 s is then at most about 2.0 s into the popup, still short of 1.8
    // + 0.25 = 2.05 s.
    const double opened = mx::Time::GameTime();
    EXPECT_EQ(TextAt(Path("aquarium_unlock_scene", "aquarium_label")), "Kelp Forest");
    mx::Image* picture = ImageAt(At(Path("aquarium_unlock_scene", "aquarium_thumbnail_background/aquarium_background")));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->enabled);
    EXPECT_NE(picture->GetSprite(), nullptr);

    // Taps before 1.8 s + 0.25 s do nothing.
    run.Harness().Seconds(1.9);
    ASSERT_TRUE(run.Tap(Path("aquarium_unlock_scene", "aquarium_label")));
    run.Harness().Frames(2);
    EXPECT_EQ(Top(), popup);
    // Waits for what is left up to 2.06 s, just past the limit, counting the time the first tap
    // and its frames took. If 1.94 s have gone by, it waits 0.12 s.
    run.Harness().Seconds(2.06 - (mx::Time::GameTime() - opened));
    ASSERT_TRUE(run.Tap(Path("aquarium_unlock_scene", "aquarium_label")));
    run.Harness().Frames(2);
    EXPECT_EQ(Top(), run.Hub());

    // In flight: the queue, the hub and the tank are held.
    run.Harness().Seconds(0.5);
    EXPECT_NE(Holder(), nullptr);
    // The unlocked aquarium's id is the queue's hold, and at this moment the only one.
    EXPECT_EQ(MyStackHelper::stack_strings, std::vector<std::string>{"aquarium_002"});
    EXPECT_FALSE(run.Hub()->GetGraphicRaycaster());
    EXPECT_FALSE(TankTakesTouches());

    run.Harness().Seconds(1.5);
    EXPECT_EQ(Holder(), nullptr);
    mx::Node* bubble = Bubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->scale.x, 0.7f);
    EXPECT_FLOAT_EQ(bubble->position.y, 85);
    EXPECT_NE(bubble->Find("aquarium_thumbnail_background(Clone)"), nullptr);
    // Counts only the flight's own id, so a hold taken by something else would not fail this
    // check.
    EXPECT_EQ(std::count(MyStackHelper::stack_strings.begin(), MyStackHelper::stack_strings.end(), "aquarium_002"), 0);
    EXPECT_TRUE(TankTakesTouches());
    EXPECT_EQ(TutorialHelper::RunningCount(), 1) << "the aquarium button's tutorial";
    run.Harness().Seconds(0.6);  // the tutorial's own short hold
    EXPECT_TRUE(run.Hub()->GetGraphicRaycaster());
    EXPECT_FALSE(GameData::Get().join_next_aquarium_tutorial);

    // The button's tap: the bubble goes, the chooser opens, and a second later its new item.
    ASSERT_TRUE(run.Tap(kAquariumButton));
    run.Harness().Frames(2);
    EXPECT_EQ(Bubble(), nullptr);
    ASSERT_NE(TopAs<AquariumsScene>(), nullptr);
    // Using the button ends its tutorial at once; the count rises again only when the chooser's
    // own begins, so the two are checked apart.
    EXPECT_EQ(TutorialHelper::RunningCount(), 0);
    run.Harness().Seconds(1.2);
    EXPECT_EQ(TutorialHelper::RunningCount(), 1) << "on aquarium_002's item";
    run.Harness().Seconds(0.6);
    const std::string item = Path("aquariums_scene", "aquarium_view/viewport/content/aquarium_002");
    ASSERT_TRUE(run.Tap(item));
    run.Harness().Frames(2);
    EXPECT_EQ(TutorialHelper::RunningCount(), 0);
    // Switching aquariums takes a varying time, so this waits for the result, for 10 s at most,
    // and not for a fixed moment.
    ASSERT_TRUE(run.Harness().RunUntil([] { return MyAquariumHelper::play_string_aquarium == "aquarium_002"; }, 10,
                                       "the Kelp Forest"));
}

TEST_F(AquariumUnlockTest, OnlyTheSecondAquariumSeenFromTheFirstLeadsIntoTheChooser) {
    struct Case {
        const char* name;
        const char* unlocked;
        const char* current;
        bool flag_before;
        bool single_aquarium;
        bool tutorial;
        bool flag_after;
    };
    bool started = false;
    // The tutorial needs all of these: aquarium_002 unlocked, aquarium_001 on show, and the flag
    // not yet set. Unlocking a third from the first sets the flag, and the fourth row shows that a
    // set flag stays and keeps the tutorial away.
    for (const Case& c : {Case{"the second, from the first", "aquarium_002", "aquarium_001", false, false, true, false},
                          Case{"the second, from another", "aquarium_002", "aquarium_003", false, false, false, false},
                          Case{"a third, from the first", "aquarium_003", "aquarium_001", false, false, false, true},
                          Case{"the second, after a third", "aquarium_002", "aquarium_001", true, false, false, true},
                          Case{"one aquarium only", "aquarium_001", "aquarium_001", false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        if (!started) StartOnHub(Record(9));
        started = true;
        // Flag and current aquarium are written directly, so each row begins from its own state
        // and not from what the row before left.
        GameData::Get().join_next_aquarium_tutorial = c.flag_before;
        MyAquariumHelper::play_string_aquarium = c.current;
        // Cuts the static config list down and does not put it back within the loop, so this row
        // has to stay the last.
        if (c.single_aquarium) MyAquariumHelper::aquarium_configs.resize(1);
        Fly(c.unlocked);
        EXPECT_NE(Bubble(), nullptr) << "the flight always ends in its bubble";
        EXPECT_EQ(TutorialHelper::RunningCount(), c.tutorial ? 1 : 0);
        EXPECT_EQ(GameData::Get().join_next_aquarium_tutorial, c.flag_after);
        // The next case starts clean: the tap takes the tutorial (and bubble) away.
        ASSERT_TRUE(run.Tap(kAquariumButton));
        // The chooser's own tutorial can start a second after it opens. Waiting 1.5 s lets it
        // begin here, where the reset below ends it, and not in the middle of the next case.
        run.Harness().Seconds(1.5);
        if (AquariumsScene* chooser = TopAs<AquariumsScene>()) {
            MySceneManager::GetDefault()->Close(chooser);
            run.Harness().Frames(2);
        }
        TutorialHelper::ResetForTests();
        MyAquariumHelper::play_string_aquarium = "aquarium_001";
    }
}

TEST_F(AquariumUnlockTest, AHubLeftMidFlightLeavesNoHolderHoldOrLock) {
    StartOnHub(Record(4));
    HomeScene* hub = run.Hub();
    hub->StartRoutine(MyAquariumHelper::InstantiateViewAquariumThumbnail("aquarium_002", hub));
    // Far enough in for the holder and the hold to exist, and well before the landing. The two
    // assertions that follow make sure there is something to clean up; without them the later
    // checks could pass on a flight that never began.
    run.Harness().Seconds(0.6);
    ASSERT_NE(Holder(), nullptr);
    ASSERT_FALSE(MyStackHelper::stack_strings.empty());
    // A new hub replaces it (an aquarium switch, say).
    auto* next = MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab");
    ASSERT_NE(next, nullptr);
    next->StartHome("aquarium_001");
    // A few frames for the old hub to go and its routine to be cut off, far less than the flight
    // would need to end by itself.
    run.Harness().Frames(3);
    EXPECT_EQ(Holder(), nullptr);
    EXPECT_TRUE(MyStackHelper::stack_strings.empty());
    EXPECT_TRUE(next->GetGraphicRaycaster());
    EXPECT_TRUE(AppHarness::LogContains("was cut short; its holds are released"));
    bool ran = false;
    // An empty hold list alone does not prove that the queue moves, so a real step is put in and
    // has to run within UpdateStack.
    MyStackHelper::AppendStack([&] { return ran = true; });
    MyStackHelper::UpdateStack();
    EXPECT_TRUE(ran) << "the queue runs again";
}

TEST_F(AquariumUnlockTest, WithoutItsPopupTheUnlockLetsTheQueueGoOn) {
    StartOnHub(Record(4));
    // Done once the hub is up, so that the hub itself starts normally and only the popup's
    // template can't be found.
    mx::AssetBundles::UnloadAll(true);  // no templates at all
    bool next = false;
    // Queued before the unlock. The test never calls UpdateStack itself, so the flag shows that
    // the queue was moved on without its help.
    MyStackHelper::AppendStack([&] { return next = true; }, 0, "next");
    MyAquariumHelper::UnlockAquarium(Config("aquarium_002"));
    // Past the half-second delay, after which the popup would have opened.
    run.Harness().Seconds(0.7);
    EXPECT_TRUE(next);
    EXPECT_TRUE(AppHarness::LogContains("aquarium_unlock_scene.prefab cannot be opened"));
}

}  // namespace
