// Tip bubbles, the give-up warning, the win fireworks, fish received into the aquarium,
// the bounded wait for a bundle and the record's save without a running app.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "ScreenFixture.hpp"
#include "app/RecordFixture.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/FishData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "board/view/ActivitySystem.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/MyDirtyHelper.hpp"

namespace {

// The path is built from MX_SOURCE_DIR, so the lookup does not depend on the directory the test is
// started in. The bare file name goes to Parse along with the text.
std::shared_ptr<const mx::Template> Fixture(const std::string& file) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/screens/fixtures/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return mx::Template::Parse(text.str(), file);
}

// Sets the flag after the inner routine has run to its end, which lets a test tell "still waiting"
// from "finished". The routine keeps only the pointer, so the bool must live for as long as the
// routine can still run.
mx::Routine RunThen(mx::Routine inner, bool* done) {
    co_await inner;
    *done = true;
}

class DirtyHelperTest : public ScreenTest {
protected:
    // Puts a screen built from the fixture template on the default scene manager and steps one
    // frame before the test uses it.
    BaseScene* Host() {
        BaseScene* host = MySceneManager::GetDefault()->Navigation<BaseScene>(
            Fixture("effects_host.prefab")->Instantiate(), {}, {}, 0.8f);
        h.Frames(1);
        return host;
    }
    static mx::Node* Overlay(BaseScene* host) { return host->node()->Find("tutorial_canvas"); }
};

TEST_F(DirtyHelperTest, ABubbleTakesTheTemplateOfItsSideOfTheScreen) {
    BaseScene* host = Host();
    const struct {
        const char* anchor;
        const char* bubble;
    } cases[] = {{"right", "message_right_background_label(Clone)"},     // world x 1.5
                 {"left", "message_left_background_label(Clone)"},       // -1.5
                 {"centre", "message_center_background_label(Clone)"}};  // 0.3
    for (const auto& c : cases) {
        mx::Node* b = MyDirtyHelper::CreateMessageByX(At(host, std::string("main_canvas/root/") + c.anchor),
                                                      "hi", {}, "message_left_background_label.prefab",
                                                      "message_center_background_label.prefab",
                                                      "message_right_background_label.prefab");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name, c.bubble) << c.anchor;
        EXPECT_EQ(b->Parent(), Overlay(host));
        EXPECT_EQ(TextOf(b->Find("message_label")), "hi");
    }
}

// Two bubbles cover the two ways to close. The first is closed by a press, the second by its own
// timer with a press landing on top of it.
TEST_F(DirtyHelperTest, ABubbleClosesOnceOnThePressAfterItsPopOrAfterThreeSeconds) {
    BaseScene* host = Host();
    mx::Node* anchor = At(host, "main_canvas/root/centre");
    // Held weakly because the test outlives the bubble: the reference turns false once the node is
    // gone, where a raw pointer would dangle.
    mx::Weak<mx::Node> early(
        MyDirtyHelper::CreateMessage(anchor, "a", {0, 80, 0}, "message_center_background_label"));
    ASSERT_TRUE(early);
    h.Input().Press({100, 100});
    h.Input().Release({100, 100});
    h.Frames(2);
    EXPECT_TRUE(early) << "a press during the pop-in does not count";
    // The first 0.3 s takes the bubble past its pop-in, so the same press now counts; the second
    // 0.3 s gives it time to close and be destroyed.
    h.Seconds(0.3);
    h.Input().Press({100, 100});
    h.Input().Release({100, 100});
    h.Seconds(0.3);
    EXPECT_FALSE(early);

    // No press comes before the timer here. At 3.05 s the three seconds have just run out, so the
    // press below meets a bubble that is already closing and must not close it a second time.
    mx::Weak<mx::Node> late(MyDirtyHelper::CreateMessage(anchor, "b", {}, "message_center_background_label"));
    h.Seconds(3.05);  // the timer, then a press while it closes
    h.Input().Press({100, 100});
    h.Input().Release({100, 100});
    h.Seconds(0.5);
    EXPECT_FALSE(late);

    // A node outside any screen has no canvas to carry a bubble, so the call returns null and logs
    // the node's name.
    mx::Node* loose = mx::Node::Create("loose");
    EXPECT_EQ(MyDirtyHelper::CreateMessage(loose, "c", {}, "message_center_background_label"), nullptr);
    EXPECT_TRUE(AppHarness::LogContains("loose is on no screen; no bubble"));
}

TEST_F(DirtyHelperTest, TheMagicTipAndTheRewardsBubbleStandWhereTheyShould) {
    BaseScene* host = Host();
    mx::Node* anchor = At(host, "main_canvas/root/right");
    mx::Node* magic = MyDirtyHelper::CreateMagic(anchor, {0, 100, 0});
    ASSERT_NE(magic, nullptr);
    // The offset passed in is purely vertical, so the tip has to share the anchor's x.
    EXPECT_NEAR(magic->WorldPosition().x, anchor->WorldPosition().x, 0.01);
    EXPECT_EQ(TextOf(magic->Find("message_label")),
              "Use the magic card to send the low cards to the foundations.");

    // Each pair becomes one row, in the order given: the first string names the row's template and
    // the second fills its number label.
    mx::Node* rewards = MyDirtyHelper::CreateBoostersMessage(
        anchor,
        "You will lose these rewards:", {{"level_reward_puzzle", "x2"}, {"level_reward_battle_pass", "x1"}},
        {}, "message_boosters_label");
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->Parent()->name, "main_canvas") << "on the screen's own canvas";
    mx::Node* rows = rewards->Find("reward_layouts");
    ASSERT_EQ(rows->ChildCount(), 2u);
    EXPECT_EQ(rows->GetChild(0)->name, "level_reward_puzzle(Clone)");
    EXPECT_EQ(TextOf(rows->GetChild(0)->Find("number")), "x2");
    // Four seconds is longer than the three after which an ordinary bubble closes by itself.
    h.Seconds(4);
    EXPECT_FALSE(rewards->IsPendingDestroy()) << "it stays with its screen";
}

TEST_F(DirtyHelperTest, GivingUpWarnsOfTheTokensAtStakeAndAnswersOnce) {
    SolitaireBoard* board = Deal(false);
    ASSERT_NE(board->puzzle_system, nullptr);
    board->puzzle_system->box.label_number = 2;
    // Keeps the answers in order of arrival, so a callback that fired twice would appear as an
    // extra element.
    std::vector<bool> answers;
    MyDirtyHelper::ShowGiveupByRewards(board, [&](bool go) { answers.push_back(go); });
    BaseScene* warning = Top();
    mx::Node* rows = At(warning, "main_canvas/root/reward_layouts");
    ASSERT_EQ(rows->ChildCount(), 1u);
    EXPECT_EQ(TextOf(rows->GetChild(0)->Find("number")), "x2");
    h.Seconds(0.6);
    // The second press arrives after the first has already answered; the single false below shows
    // that it adds nothing.
    Back();  // the back key keeps playing
    Back();
    h.Seconds(0.6);
    EXPECT_EQ(answers, (std::vector<bool>{false}));

    MyDirtyHelper::ShowGiveupByRewards(board, [&](bool go) { answers.push_back(go); });
    h.Seconds(0.6);
    ASSERT_TRUE(Tap(Top(), "main_canvas/root/sure_button"));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    // Nothing at stake: the win-streak step answers, at once without a streak.
    board->puzzle_system->box.label_number = 0;
    // With a label_number of 0 no token is at stake, and true is already in the list when the call
    // returns, without a frame in between.
    MyDirtyHelper::ShowGiveupByRewards(board, [&](bool go) { answers.push_back(go); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
}

// Watches the host's children frame by frame and notes when each firework first appears. With five
// of them 0.5 s apart, the last starts about 2 s after the first.
TEST_F(DirtyHelperTest, FiveFireworksGoOffHalfASecondApartEachOnce) {
    BaseScene* host = Host();
    host->StartRoutine(MyDirtyHelper::ParticleSystemRunning(host, 0.5f));
    std::set<std::string> names;
    std::vector<double> times;
    std::set<int> seen;
    for (int frame = 0; frame < 200; ++frame) {
        h.Frames(1);
        for (std::size_t i = 0; i < host->node()->ChildCount(); ++i) {
            mx::Node* n = host->node()->GetChild(i);
            std::string lower = n->name;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Names are compared in lower case, so templates that differ in capitals still match.
            // A firework stays in the tree for many frames, and the set of instance ids makes it
            // count once.
            if (lower.rfind("firework_fish_", 0) != 0 || !seen.insert(n->InstanceId()).second) continue;
            names.insert(n->name);
            times.push_back(mx::Time::GameTime());
            EXPECT_FLOAT_EQ(n->scale.x, 0.6f);
        }
    }
    ASSERT_EQ(times.size(), 5u);
    EXPECT_EQ(names.size(), 5u);
    // Times are read after a whole frame has been stepped, so the gaps are allowed 0.02 s of
    // slack.
    for (std::size_t k = 1; k < times.size(); ++k) EXPECT_NEAR(times[k] - times[k - 1], 0.5, 0.02);
}

// An id repeated in the list means another copy: "1" given twice yields a count of 2, both placed
// in the aquarium. Fish 14 is also kept in the list that spans aquariums, which fish 1 never
// enters.
TEST_F(DirtyHelperTest, ReceivedFishAreCountedPlacedAndSaved) {
    MyAquariumHelper::LoadTables();
    MyAquariumHelper::LoadAquarium(nullptr);
    MyAquariumHelper::BuyFishes({"14", "1", "1"});
    AquariumData& data = MyAquariumHelper::GetAquariumData();
    EXPECT_EQ(data.GetFishData("1").fish_number, 2);
    EXPECT_EQ(data.GetFishData("1").fish_number_aquarium, 2);
    ASSERT_NE(MyAquariumHelper::GetUniqueFishData("14"), nullptr) << "a special fish counts across aquariums";
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("14")->fish_number, 1);
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("1"), nullptr);
    // The record is written at the end of a frame while the app runs, so one frame must pass
    // before the stored copy is read. Three copies of two kinds leave two entries.
    h.Frames(1);
    EXPECT_EQ(StoredRecord().aquarium_datas->front().string_fishes.size(), 2u);

    // A full tank keeps the copy in the collection.
    for (int i = 0; i < 20; ++i) MyAquariumHelper::BuyFishes({"2"});
    // The tank stops at ten fish in all, and the two copies of fish 1 placed above already use
    // some of those places. The collection has no such limit here: all 20 copies of fish 2 are
    // counted.
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().FishCountInAquarium(), 10);
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().GetFishData("2").fish_number, 20);
}

TEST_F(DirtyHelperTest, ABundleThatNeverComesIsGivenUpAfterItsLimit) {
    auto* host = mx::Node::Create("host")->AddComponent<DelayBehaviour>();
    // Starts as true so that the false expected at the end must have been written by the routine.
    auto there = std::make_shared<bool>(true);
    bool done = false;
    host->StartRoutine(
        RunThen(AssetbundleHelper::LoadingBundleWithAzure("fish_none.assetbundle", 10, there), &done));
    // The limit is 10 s, so the routine is checked on both sides of it: still waiting at 9.5 s and
    // finished at 10.5 s.
    h.RealSeconds(9.5);
    EXPECT_FALSE(done);
    h.RealSeconds(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(*there);
    EXPECT_TRUE(AppHarness::LogContains("fish_none.assetbundle is not there after 10 s"));

    // The opposite start value to the case above, for the same reason: true can only come from the
    // routine. A bundle that is there ends the wait within one frame.
    auto loaded = std::make_shared<bool>(false);
    done = false;
    host->StartRoutine(
        RunThen(AssetbundleHelper::LoadingBundleWithAzure("settings.assetbundle", 10, loaded), &done));
    h.Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(*loaded);
}

// Built on the record fixture instead of the screen one, so no app is running to provide an end of
// frame.
class RecordSaveTest : public RecordFixture {};

TEST_F(RecordSaveTest, WithoutARunningAppTheRecordIsSavedAtOnce) {
    GameData::Get().settlement_coin = 42;
    GameData::SaveAtEndOfFrame();
    // Nothing may stay pending, because no later frame would write it. Restart then shows that the
    // 42 comes back from storage.
    EXPECT_FALSE(GameData::SavePending());
    Restart();
    EXPECT_EQ(GameData::Get().settlement_coin, 42);
}

}  // namespace
