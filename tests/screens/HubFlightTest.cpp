// On the hub: coins bursting into the counter and experience flying into the level badge,
// each credited when it is called and shown afterwards; the level-up screen and its guards.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Label.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/HandSystemHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIProgress.hpp"
#include "platform/ScriptedAnalytics.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/PassLevelHelper.hpp"
#include "support/GameRun.hpp"

namespace {

// A player at level 1 with 100 coins, on the hub after its entrance.
class HubFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.Seed(R"({"play_install_ticks": 638700000000000000, "play_number": 3, "play_level_tutorial": true,
                     "booster_configs": [{"booster": "booster_coins", "number": 100}],
                     "polymeric_solitaire_results": [{"type": 0, "play_count": 2}]})");
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(1);
        // The tests look at the queue's size, names and order, so nothing left over from start-up
        // may be waiting in it.
        ASSERT_TRUE(MyStackHelper::queued_stacks.empty());
        // Counts how often listeners are told about coins. This is kept apart from the balance
        // because a burst credits the coins first and tells the counters later.
        BoosterHelper::AddBoosterListener(BoosterHelper::kCoins, 424242, [this] { ++told; });
    }
    mx::Node* Canvas() const { return run.Hub()->GetUICanvas()->node(); }
    // Returns the direct children of the hub's canvas with this name. Nodes already marked for
    // destruction are left out, since they can still be in the tree for a while.
    std::vector<mx::Node*> Under(std::string_view name) const {
        std::vector<mx::Node*> out;
        mx::Node* c = Canvas();
        for (std::size_t i = 0; i < c->ChildCount(); ++i)
            if (c->GetChild(i)->name == name && !c->GetChild(i)->IsPendingDestroy()) out.push_back(c->GetChild(i));
        return out;
    }
    static std::string Text(mx::Node* n) {
        auto* l = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
        return l ? l->GetText() : "<none>";
    }
    // The level as shown, which is player_level plus one. It lags behind the saved level while the
    // bar is filling.
    std::string Badge() const { return Text(run.Hub()->node()->Find(std::string(MyExperienceHelper::kHubWidget) + "/label")); }
    float Bar() const {
        return run.Hub()->node()->Find(std::string(MyExperienceHelper::kHubWidget))->GetComponentInChildren<UIProgress>(true)->Progress();
    }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    // The names of the waiting entries, in queue order. An entry that is holding the queue is seen
    // through stack_strings instead.
    static std::vector<std::string> Queued() {
        std::vector<std::string> names;
        for (const auto& e : MyStackHelper::queued_stacks) names.push_back(e.name);
        return names;
    }
    void Seconds(double s) { run.Harness().Seconds(s); }

    GameRun run;
    int told = 0;
};

// Follows one burst from call to clean-up: the balance changes in the call, UpdateStack starts the
// icons, and the listeners are told once the flight is under way.
TEST_F(HubFlightTest, AStackedBurstIsCreditedWhenCalledAndToldAtItsCreditMoment) {
    PassLevelHelper::AppendCoinsByStacks(10, 1);
    EXPECT_EQ(Coins(), 110) << "credited in the call";
    EXPECT_EQ(told, 0);
    EXPECT_EQ(Queued(), std::vector<std::string>{"PassLevelHelper::AppendCoinsByStacks"});
    MyStackHelper::UpdateStack();
    EXPECT_TRUE(MyStackHelper::queued_stacks.empty()) << "the entry answers false";
    Seconds(0.4);
    const auto icons = Under("reward_fly_booster_coins_ui(Clone)");
    ASSERT_EQ(icons.size(), 12u);
    for (mx::Node* icon : icons) {
        const mx::Vec3 at = icon->WorldPosition();
        // The icons scatter around a start point at x = 1, up to 0.6 to either side and 0.4 up or
        // down. The extra 0.001 allows for rounding.
        EXPECT_LE(std::abs(at.x - 1), 0.6f + 1e-3f);
        EXPECT_LE(std::abs(at.y), 0.4f + 1e-3f);
    }
    const auto amount = Under("reward_label_ui(Clone)");
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_EQ(Text(amount[0]), "x10");
    EXPECT_NEAR(amount[0]->WorldPosition().y, -1, 1e-3);
    EXPECT_TRUE(Under("reward_multiple_ui(Clone)").empty()) << "no multiplier of 1";
    // The sequences start at 0.48 s (12 icons 0.03 apart, then 0.15); told 0.45 s later.
    Seconds(0.42);
    EXPECT_EQ(told, 0);
    Seconds(0.1);
    EXPECT_EQ(told, 1);
    // Long enough for all twelve icons to land and be removed. The listeners must still have been
    // told once for the burst, not once for each icon.
    Seconds(3);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(Under("reward_fly_booster_coins_ui(Clone)").empty());
    EXPECT_TRUE(Under("reward_label_ui(Clone)").empty());
    EXPECT_EQ(Text(run.Hub()->node()->Find(std::string(PassLevelHelper::kCounterPath) + "/label")), "110");
    // The seed holds one booster entry, the coins, so it is the first one in the stored record.
    EXPECT_EQ(run.StoredRecord().booster_configs.front().number, 110);
}

// 10 times 4 pays 40, taking 100 to 140. The labels show the two factors separately, the base
// amount and, 1.8 to the right of the start point, the multiplier.
TEST_F(HubFlightTest, AMultipliedBurstShowsBothLabelsAndPaysTheProduct) {
    PassLevelHelper::AppendCoinsByStacks(10, 4);
    EXPECT_EQ(Coins(), 140);
    MyStackHelper::UpdateStack();
    Seconds(0.5);
    const auto amount = Under("reward_label_ui(Clone)");
    const auto multiple = Under("reward_multiple_ui(Clone)");
    ASSERT_EQ(amount.size(), 1u);
    ASSERT_EQ(multiple.size(), 1u);
    EXPECT_EQ(Text(amount[0]), "x10");
    EXPECT_EQ(Text(multiple[0]), "x4");
    EXPECT_NEAR(multiple[0]->WorldPosition().x, PassLevelHelper::kStackStart.x + 1.8f, 1e-3);
}

TEST_F(HubFlightTest, RewardLinesPayInTheCallShellsJoinTheirFlightAndNothingBelowZeroIsPaid) {
    int shells_told = 0;
    BoosterHelper::AddBoosterListener(BoosterHelper::kShell, 424243, [&] { ++shells_told; });
    const int shells = BoosterHelper::GetBoosterNumber(BoosterHelper::kShell);
    // The factor of 2 turns 3 shells into 6. The coin line of 0 still reaches the listeners, while
    // the line of -5 is dropped before that, so told ends at 1 and the balance stays at 100.
    PassLevelHelper::AppendBoosterConfigs({{"booster_shell", 3}, {"booster_coins", 0}, {"booster_coins", -5}}, 2);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kShell), shells + 6);
    EXPECT_EQ(shells_told, 1);
    EXPECT_EQ(told, 1) << "the line of 0 is still recorded (and adds nothing)";
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Queued().size(), 2u) << "the shells' fly-in and the shell store's first look";
}

TEST_F(HubFlightTest, TheStackedBurstNeverHoldsTheQueue) {
    // The burst is queued ahead of the delay. Because its entry answers false, the same
    // UpdateStack call goes on to the delay, which then holds the queue while the icons are
    // already flying.
    PassLevelHelper::AppendCoinsByStacks(10, 1);
    MyStackHelper::AppendDelayStack(1.5f);
    MyStackHelper::UpdateStack();
    EXPECT_FALSE(MyStackHelper::stack_strings.empty()) << "the delay started with the burst";
    Seconds(0.05);
    EXPECT_FALSE(Under("reward_fly_booster_coins_ui(Clone)").empty());
}

TEST_F(HubFlightTest, ABurstCutShortKeepsItsCoinsAndTellsTheCountersOnce) {
    PassLevelHelper::AppendCoins({0, 0, 0}, 25, 2);
    EXPECT_EQ(Coins(), 150);
    // The burst is cut off early: the listeners would be told at about 0.93 s, 0.45 s after the
    // sequences start at 0.48 s.
    Seconds(0.3);
    HomeScene* old = run.Hub();
    // A new hub replaces the one that carries the icons. Losing them must still tell the
    // listeners, once, and the three seconds below show that no second notice follows.
    MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab")->StartHome("aquarium_001");
    run.Harness().Frames(2);
    EXPECT_TRUE(old == nullptr || run.Hub() != old);
    EXPECT_EQ(told, 1);
    Seconds(3);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Coins(), 150);
}

TEST_F(HubFlightTest, WithoutACounterTheCreditStandsAndIsToldAtOnce) {
    // With every screen cleared there is no counter to fly to. The credit and the notice then both
    // happen inside the call.
    MySceneManager::GetDefault()->Clear({});
    run.Harness().Frames(2);
    PassLevelHelper::AppendCoins({0, 0, 0}, 10, 1);
    EXPECT_EQ(Coins(), 110);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(AppHarness::LogContains("credited without icons"));
}

// --- experience ---

class ExperienceFlightTest : public HubFlightTest {
protected:
    void SetUp() override {
        HubFlightTest::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so this one would carry on
        // after a failure. The check stops it from using a run that never reached the hub.
        if (HasFatalFailure()) return;
        analytics = run.services.analytics;
    }
    // The default band (10 a level) and no level rewards: no screen after a level-up.
    static void Plain() {
        // Both tables are static and shared with the game, so they must be cleared before the
        // experience is added.
        MyExperienceHelper::level_experience_configs.clear();
        LevelRewardHelper::level_reward_configs.clear();
    }
    // Counts the level_up events sent. In these tests the event goes with the level-up screen, not
    // with each level gained: three levels shown on one screen make one event.
    int LevelUps() const {
        int n = 0;
        for (const auto& e : analytics->sent) n += e.name == "level_up";
        return n;
    }
    // Null whenever another scene is on top, so it also serves as the test for whether the
    // level-up screen is showing.
    LevelUpgradeScene* Screen() const {
        return dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene());
    }
    mx::platform::ScriptedAnalytics* analytics = nullptr;
};

// With 10 a level, 25 experience gives two levels and 5 over, so the badge goes from 1 to 3 and
// the bar ends at a half. A full bar takes 1 s, and the rest gets what is left of 1.7 s. After two
// levels nothing is left, so it jumps.
TEST_F(ExperienceFlightTest, TwoLevelUpsFillTheBarTwiceThenTheRestAtOnce) {
    Plain();
    MyExperienceHelper::AppendExperienceWithEffect(25);
    MyStackHelper::UpdateStack();
    // Unlike coins, which are credited when queued, experience is credited when its queue entry
    // runs.
    EXPECT_EQ(GameData::Get().player_level, 2) << "credited when the entry ran";
    EXPECT_EQ(GameData::Get().total_experience, 5);
    EXPECT_FALSE(MyStackHelper::stack_strings.empty()) << "the queue is held while it shows";
    // Touch input stays off for the whole display and comes back together with the queue, as
    // checked below.
    EXPECT_FALSE(run.Hub()->GetGraphicRaycaster());
    EXPECT_EQ(Badge(), "1");
    Seconds(0.85 + 0.9);  // icons and the 0.4 s wait, then the first fill
    EXPECT_EQ(Badge(), "1");
    Seconds(0.2);
    EXPECT_EQ(Badge(), "2");
    Seconds(1);
    EXPECT_EQ(Badge(), "3");
    EXPECT_NEAR(Bar(), 0.5f, 1e-3) << "the last fill (1.7 - 2 s) is set at once";
    Seconds(0.1);
    EXPECT_TRUE(MyStackHelper::stack_strings.empty());
    EXPECT_TRUE(run.Hub()->GetGraphicRaycaster());
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub()) << "no special reward ahead: no screen";
    EXPECT_EQ(LevelUps(), 0);
}

TEST_F(ExperienceFlightTest, AGainWithinTheLevelFillsIn1Point7SecondsThenTheQueueGoesOn) {
    MyExperienceHelper::AppendExperienceWithEffect(10);  // half of level 1's 20
    bool next = false;
    MyStackHelper::AppendStack([&] { return next = true; });
    MyStackHelper::UpdateStack();
    // 0.85 s covers the icons and the wait, so this is 1 s into a fill of 1.7 s: the bar is on its
    // way to 10 of 20. The entry behind it must not run until the fill has ended.
    Seconds(0.85 + 1.0);
    EXPECT_GT(Bar(), 0.1f);
    EXPECT_LT(Bar(), 0.5f);
    EXPECT_FALSE(next);
    Seconds(0.8);
    EXPECT_NEAR(Bar(), 0.5f, 1e-3);
    EXPECT_TRUE(next);
}

TEST_F(ExperienceFlightTest, OneLevelUpFillsToTheEndInOneSecondAndTheRestIn0Point7) {
    // The reward table alone is cleared here, so no screen opens. The level bands stay, because
    // the sums below need 20 for the first level and 60 for the second.
    LevelRewardHelper::level_reward_configs.clear();
    MyExperienceHelper::AppendExperienceWithEffect(50);  // 20 to level 2, then 30 of 60
    MyStackHelper::UpdateStack();
    // The first fill ends at about 1.85 s, so 0.1 s later the badge has changed while the bar has
    // barely started on the remaining 30 of 60. That part takes 0.7 s more.
    Seconds(0.85 + 1.1);
    EXPECT_EQ(Badge(), "2");
    EXPECT_LT(Bar(), 0.45f) << "the rest is still filling";
    Seconds(0.6);
    EXPECT_NEAR(Bar(), 0.5f, 1e-3);
    Seconds(0.1);
    EXPECT_TRUE(MyStackHelper::stack_strings.empty());
}

TEST_F(ExperienceFlightTest, AnExhaustedTrackShowsNoScreenAndLogsNoLevelUp) {
    // Levels go on rising past the end of the reward track, but with no reward ahead there is
    // nothing for a screen to show, so neither the screen nor its event may appear.
    GameData::Get().player_level = 30;  // shown 31: past the last chest
    MyExperienceHelper::AppendExperienceWithEffect(500);
    MyStackHelper::UpdateStack();
    Seconds(5);
    EXPECT_GT(GameData::Get().player_level, 30);
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub());
    EXPECT_EQ(LevelUps(), 0);
}

TEST_F(ExperienceFlightTest, WaitingExperienceQueuesItsStepsUpToEachLevelThatPays) {
    MyExperienceHelper::StartRemianLevelExperience();
    EXPECT_TRUE(MyStackHelper::queued_stacks.empty()) << "nothing waiting, nothing queued";
    // The 90 waiting is paid in steps, each up to the next level that pays something. The first
    // takes 20 for level 2, leaves 70 in the record and queues itself again for the rest.
    GameData::Get().remain_level_exp = 90;
    MyExperienceHelper::StartRemianLevelExperience();
    MyStackHelper::UpdateStack();
    EXPECT_EQ(GameData::Get().player_level, 1) << "20 to the coins at level 2";
    EXPECT_EQ(GameData::Get().remain_level_exp, 70);
    EXPECT_EQ(Queued().back(), "MyExperienceHelper::StartRemianLevelExperience");
    // The record is saved at the end of a frame, so one must pass before the stored copy is read.
    run.Harness().Frames(1);
    EXPECT_EQ(run.StoredRecord().remain_level_exp, 70);
}

TEST_F(ExperienceFlightTest, AnAquariumOnALevelReachedUnlocksAfterEverythingElse) {
    // Shown level 5 holds the second aquarium; a special reward lies ahead at 7.
    MyExperienceHelper::AppendExperienceWithEffect(20 + 60 * 3);
    MyStackHelper::UpdateStack();
    // Queued after the experience but with the ordinary order of 0. The aquarium's entry carries
    // the highest order there is, so it stays behind this one no matter when either was added.
    MyStackHelper::AppendStack([] { return false; }, 0, "later");
    Seconds(6);
    ASSERT_NE(Screen(), nullptr);
    ASSERT_FALSE(MyStackHelper::queued_stacks.empty());
    const auto names = Queued();
    EXPECT_EQ(names.front(), "later");
    const auto& last = MyStackHelper::queued_stacks.back();
    EXPECT_EQ(last.name, "MyAquariumHelper::UnlockAquarium(aquarium_002)");
    EXPECT_EQ(last.sort_order, INT_MAX);
    EXPECT_EQ(LevelUps(), 1);
}

TEST_F(ExperienceFlightTest, AHubDestroyedMidwayFreesTheQueueAndInput) {
    Plain();
    MyExperienceHelper::AppendExperienceWithEffect(25);
    MyStackHelper::UpdateStack();
    // One second in, the icons are done and the first fill is running, so the queue is held and
    // input is off when the hub is replaced.
    Seconds(1);
    ASSERT_FALSE(MyStackHelper::stack_strings.empty());
    MySceneManager::GetDefault()->Navigation<HomeScene>("home_scene.prefab")->StartHome("aquarium_001");
    run.Harness().Frames(2);
    EXPECT_TRUE(MyStackHelper::stack_strings.empty());
    EXPECT_EQ(GameData::Get().player_level, 2) << "the credit stands";
    bool ran = false;
    // A fresh entry that runs shows that the hold went away with the hub. Otherwise the queue
    // would stay blocked for the rest of the session.
    MyStackHelper::AppendStack([&] { return ran = true; });
    MyStackHelper::UpdateStack();
    EXPECT_TRUE(ran);
}

TEST_F(ExperienceFlightTest, TheFirstLevelUpLightsLevelTwoAndFliesItsCoinsPaidAlready) {
    MyExperienceHelper::AppendExperienceWithEffect(20);
    MyStackHelper::UpdateStack();
    // The level's 50 coins are in the balance before anything is shown. The listeners wait for the
    // flight on the level-up screen, so told stays at 0 until then.
    EXPECT_EQ(Coins(), 150) << "level 2's coins came with the experience";
    EXPECT_EQ(told, 0);
    ASSERT_TRUE(run.Harness().RunUntil([&] { return Screen() != nullptr; }, 5, "the level-up screen"));
    LevelUpgradeScene* screen = Screen();
    // The list runs from level 1 to level 3, so index 1 is level 2, the one just reached, and
    // index 2 is level 3, which comes next.
    EXPECT_EQ(screen->start_level, 1);
    EXPECT_EQ(screen->limit_level, 3);
    ASSERT_EQ(screen->level_list.size(), 3u);
    EXPECT_EQ(screen->level_list[1].Get()->name, "level_upgrade_coin_item(Clone)");
    EXPECT_EQ(screen->level_list[2].Get()->name, "level_upgrade_box_item(Clone)");
    EXPECT_EQ(LevelUps(), 1);
    // Time for the coins to arrive, the reached level to light up and the confirm button to
    // appear. The balance must not move again, since the flight is display only.
    Seconds(3);
    EXPECT_EQ(told, 1) << "told when the screen's coins arrive";
    EXPECT_TRUE(screen->level_list[1].Get()->Find("light")->ActiveSelf());
    ASSERT_NE(screen->node()->Find(LevelUpgradeScene::kSurePath), nullptr);
    EXPECT_TRUE(screen->node()->Find(LevelUpgradeScene::kSurePath)->ActiveSelf());
    EXPECT_EQ(Coins(), 150);
}

TEST_F(ExperienceFlightTest, TheBackKeyEveryFrameClosesTheScreenMidFlightAndNothingIsPaidTwice) {
    MyExperienceHelper::AppendExperienceWithEffect(20);
    MyStackHelper::UpdateStack();
    ASSERT_TRUE(run.Harness().RunUntil([&] { return Screen() != nullptr; }, 5, "the level-up screen"));
    // The key is pressed before every frame, so it arrives at the first moment the screen accepts
    // input again, with coins possibly still in the air. Later presses go to whatever is on top by
    // then, which does not matter here, as Screen() looks for the level-up screen alone.
    for (int i = 0; i < 300; ++i) {
        run.Harness().Input().PressBack();
        run.Harness().Frames(1);
    }
    EXPECT_EQ(Screen(), nullptr) << "closed once its input came back";
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Coins(), 150);
    // Leaves time for a flight that had survived the closing to tell the listeners again.
    Seconds(2);
    EXPECT_EQ(told, 1);
}

TEST_F(ExperienceFlightTest, AThreeLevelGainPaysEveryLevelAndShowsTheLastWithTheRestFromTheBadge) {
    // Shown levels 2, 3 and 4: coins at 2, the decoration at 3, the chest at 4.
    MyExperienceHelper::AppendExperienceWithEffect(20 + 60 + 60);
    MyStackHelper::UpdateStack();
    // 140 experience is 20 for the first level and 60 for each of the next two, so player_level is
    // 3 and level 4 is shown. All the coins, 50 and 150, are paid at once, although one screen
    // follows and it shows just the last reward.
    EXPECT_EQ(GameData::Get().player_level, 3);
    EXPECT_EQ(Coins(), 100 + 50 + 150);
    ASSERT_TRUE(run.Harness().RunUntil([&] { return Screen() != nullptr; }, 8, "the level-up screen"));
    EXPECT_TRUE(Screen()->cur_level_reward_config->IsSpecialReward()) << "the chest of level 4 shows";
    // The badge's burst (level 2's 50) and the chest's flight (150) each tell the counters.
    Seconds(4);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(LevelUps(), 1) << "one screen";
}

}  // namespace
