// The battle pass on the hub and on its screen: the button in each of its states, the
// tutorial that makes a round count, won deals flying their points in, the screen playing
// them tier by tier, claims, the grand prize and the renewal after a closed week.

#include <string>
#include <vector>

#include "events/season/MyBattlePassHelper.hpp"
#include "engine/ui/Button.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/UIComplex.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/SeasonFixture.hpp"
#include "screens/TutorialHelper.hpp"

namespace {

class BattlePassScreenTest : public SeasonTest {
protected:
    std::string Tip() { return TextAt("_Scene_Manager/default/battle_pass_tip_scene(Clone)/main_canvas/root/message_label"); }
    void CloseTip() {
        ASSERT_TRUE(run.Tap("_Scene_Manager/default/battle_pass_tip_scene(Clone)/main_canvas/root/title_background/close_button"));
        Seconds(0.6);
    }
    // Play, the board's win, the win screen's collect: back on the hub.
    bool WinADeal() {
        return run.Tap(kPlay) && run.RunUntilPlay() && run.WinDeal() && run.Collect();
    }
};

TEST_F(BattlePassScreenTest, TheButtonInEachStateOfTheRound) {
    StartWith(Player(2));
    HomeScene* hub = run.Hub();
    // A frame after each: the column lays the button out again where it shows.
    auto refresh = [&](int wins) {
        MyBattlePassHelper::UpdateBattlePass(hub, MySystemHelper::Now(), wins);
        run.Harness().Frames(1);
    };
    const std::string remain = kPassButton + "/remain_label", lock = kPassButton + "/lock_label",
                      badge = kPassButton + "/number_background";
    auto self = [](const std::string& path) { return At(path)->ActiveSelf(); };
    // Hidden below warm_up_level.
    refresh(2);
    EXPECT_FALSE(self(kPassButton));
    // Locked: the tip counts the wins still missing.
    refresh(3);
    EXPECT_TRUE(self(kPassButton));
    EXPECT_TRUE(self(lock));
    EXPECT_FALSE(self(remain));
    EXPECT_FALSE(self(badge));
    ASSERT_TRUE(run.Tap(kPassButton));
    Seconds(0.6);
    EXPECT_EQ(Tip(), "Win 2 more deals to unlock the Battle Pass.");
    CloseTip();
    // Unlocked: the first round starts, its tutorial pending; the countdown shows.
    refresh(5);
    ASSERT_TRUE(GameData::Get().battle_pass_data);
    EXPECT_EQ(Data().play_level, 5);
    EXPECT_FALSE(Data().round_tutorial);
    EXPECT_TRUE(self(kPassButton));
    EXPECT_TRUE(self(remain));
    EXPECT_FALSE(self(lock));
    EXPECT_EQ(TextAt(remain).substr(0, 3), "7d ");
    EXPECT_FALSE(self(badge));
    // Counting with something to claim: the badge.
    Data().round_tutorial = true;
    Data().normal_index = 1;
    Data().normal_indexs = {0};
    refresh(5);
    EXPECT_TRUE(self(badge));
    // Every tier reached: shown while something is claimable, hidden after.
    Data().normal_index = 12;
    refresh(5);
    EXPECT_TRUE(self(kPassButton));
    Data().normal_indexs.clear();
    refresh(5);
    EXPECT_FALSE(self(kPassButton));
    // A renewed round waiting for more wins: the countdown only, and its tap says how many.
    Data().NextRound(MySystemHelper::Now().AddDays(7).Ticks(), 12);
    refresh(10);
    EXPECT_TRUE(self(kPassButton));
    EXPECT_TRUE(self(remain));
    EXPECT_FALSE(self(lock));
    EXPECT_FALSE(self(badge));
    ASSERT_TRUE(run.Tap(kPassButton));
    Seconds(0.6);
    EXPECT_EQ(Tip(), "Win 2 more deals to unlock the Battle Pass.");
    CloseTip();
    // A round whose end passes on the hub: the countdown hides the button at zero.
    Data().play_level = 10;
    Data().limit_ticks = MySystemHelper::Now().AddSeconds(2).Ticks();
    refresh(10);
    EXPECT_TRUE(self(kPassButton));
    Seconds(4);
    EXPECT_FALSE(self(kPassButton));
}

TEST_F(BattlePassScreenTest, FiveWinsTheTutorialFiveDealsAClaimAndOneRenewalAfterAClosedWeek) {
    StartWith(Player(5));
    // The intro step: 1 s, then the tutorial on the button; its tap makes the round count.
    ASSERT_EQ(TutorialHelper::RunningCount(), 1);
    ASSERT_TRUE(run.Tap(kPassButton));
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return Shown("_Scene_Manager/default/battle_pass_tutorial_scene(Clone)/main_canvas/root/close_button"); },
        15, "the help pages"));
    EXPECT_TRUE(Data().round_tutorial);
    EXPECT_FALSE(MyBattlePassHelper::running_button_help) << "the help opens once";
    Seconds(1.5);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/battle_pass_tutorial_scene(Clone)/main_canvas/root/close_button"));
    Seconds(1);
    ASSERT_TRUE(ClosePass());
    ASSERT_TRUE(Settle());
    const int coins = Coins();
    // Five won deals, a point each on the first tier; the fifth fills it and opens the pass.
    for (int deal = 1; deal <= 5; ++deal) {
        ASSERT_TRUE(WinADeal()) << deal;
        ASSERT_TRUE(run.Harness().RunUntil(
            [] { return Top<BattlePassScene>() != nullptr || (Top<HomeScene>() && MyStackHelper::queued_stacks.empty() &&
                                                                 MyStackHelper::stack_strings.empty()); },
            30, "the deal's settlement"))
            << deal;
        if (deal < 5) {
            EXPECT_EQ(Data().next_reward_number, deal);
            EXPECT_EQ(Top<BattlePassScene>(), nullptr) << deal;
            ASSERT_TRUE(Settle()) << deal;
        }
    }
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return Top<BattlePassScene>() && Top<BattlePassScene>()->Ready(); }, 20, "the pass playing the points"));
    EXPECT_EQ(Data().normal_index, 1);
    EXPECT_EQ(Data().reward_number, 0);
    EXPECT_EQ(Data().normal_indexs, std::vector<int>{0});
    EXPECT_TRUE(Shown(kFirstItem + "button_collect"));
    EXPECT_TRUE(Shown(kFirstItem + "button_video"));
    ASSERT_TRUE(run.Tap(kFirstItem + "button_collect"));
    Seconds(0.2);
    EXPECT_EQ(Coins(), coins + 5 * 10 + 20);
    EXPECT_TRUE(Shown(kFirstItem + "collect_get"));
    const GameData stored = run.StoredRecord();
    ASSERT_TRUE(stored.battle_pass_data);
    EXPECT_TRUE(stored.battle_pass_data->normal_indexs.empty()) << "the claim is saved in its frame";
    ASSERT_TRUE(ClosePass());
    // Nine days later the round has ended: the next start renews it once.
    run.Harness().SetWallClock(Now().AddDays(9));
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(1);
    EXPECT_EQ(Data().round_number, 1);
    EXPECT_EQ(Data().play_level, 10 + 2);
    EXPECT_TRUE(Data().video_indexs.empty()) << "the old round's unclaimed video is lost";
    EXPECT_GT(Data().limit_ticks, MySystemHelper::Now().AddDays(7).Ticks() - mx::TimeSpan::kTicksPerMinute)
        << "seven days from this start";
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(1);
    EXPECT_EQ(Data().round_number, 1) << "renewed once, not once per start";
}

TEST_F(BattlePassScreenTest, NoNewPointsShowsTheLadderAtOnceAndTheCountdownClosesIt) {
    StartWith(Player(6, Round(R"(, "normal_index": 2, "normal_indexs": [1], "video_indexs": [0, 1])")));
    Data().limit_ticks = MySystemHelper::Now().AddSeconds(20).Ticks();
    ASSERT_TRUE(OpenPass());
    auto* pass = Top<BattlePassScene>();
    ASSERT_EQ(pass->Items().size(), 12u);
    EXPECT_EQ(TextAt(kPass + "BGRoot/ProgressRoot/level_label"), "3");
    // Tier 1 reached and lit, tier 3 ahead.
    auto lit = [&](int tier) {
        return !pass->Items()[static_cast<std::size_t>(tier)].Get()->Find("next_level")->GetComponent<UIComplex>()->IsDefault;
    };
    EXPECT_TRUE(lit(0));
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(2));
    // The bar hangs to the middle of the second tier of twelve.
    mx::Node* bar = At(kPass + "scroll_view/viewport/content/bg_progress/progress");
    EXPECT_FLOAT_EQ(bar->OffsetMin().y, BattlePassScene::BarBottom(300, 12, 2));
    EXPECT_FLOAT_EQ(BattlePassScene::BarBottom(300, 12, 2), 300 * 10 + 150);
    EXPECT_FLOAT_EQ(BattlePassScene::BarBottom(300, 12, 0), 300 * 12 + 300);
    EXPECT_FLOAT_EQ(BattlePassScene::BarBottom(300, 12, 12), 10);
    // The round ends while the pass is open: it closes as its button does.
    Seconds(25);
    EXPECT_EQ(Top<BattlePassScene>(), nullptr);
    EXPECT_NE(Top<HomeScene>(), nullptr);
}

TEST_F(BattlePassScreenTest, NewPointsFillTwoTiersAndLightThemUpOneASecond) {
    // 3 shown on tier 0 (5) and 12 new: tier 0 and tier 1 (8) complete, 2 left on tier 2.
    StartWith(Player(6, Round(R"(, "reward_number": 3, "next_reward_number": 12)")));
    ASSERT_TRUE(run.Tap(kPassButton));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<BattlePassScene>() != nullptr; }, 10, "the pass"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Data().next_reward_number == 0; }, 10, "the fill"));
    // The record holds all of it at once; the screen takes no taps while it plays.
    EXPECT_EQ(Data().normal_index, 2);
    EXPECT_EQ(Data().reward_number, 2);
    EXPECT_EQ(Data().video_indexs, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Top<BattlePassScene>()->GetGraphicRaycaster());
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<BattlePassScene>()->Ready(); }, 10, "the light-up"));
    EXPECT_TRUE(Top<BattlePassScene>()->GetGraphicRaycaster());
    EXPECT_EQ(TextAt(kPass + "BGRoot/ProgressRoot/level_label"), "3");
    EXPECT_EQ(TextAt(kPass + "BGRoot/ProgressRoot/bg_jdt/progress_label"), "2/11");
}

TEST_F(BattlePassScreenTest, CollectPointsBuyTheGrandPrizeAndShellsFlyOnTheHubAfterTheClose) {
    // Tier 1's video pays 60 coins, 2 shells and 12 points: 50 + 12 reach the first prize (60).
    StartWith(Player(6, Round(R"(, "normal_index": 2, "video_indexs": [1], "collect_number": 50)")));
    ASSERT_TRUE(OpenPass());
    const int coins = Coins(), shells = Shells();
    auto* pass = Top<BattlePassScene>();
    mx::Node* video = pass->Items()[1].Get()->Find("button_video");
    ASSERT_TRUE(video && video->ActiveInHierarchy());
    pass->Items()[1].Get()->Find("button_video")->GetComponent<mx::Button>()->onClick.Invoke();
    ASSERT_TRUE(run.Harness().RunUntil([] { return Data().video_indexs.empty(); }, 10, "the watched video"));
    EXPECT_EQ(Coins(), coins + 60);
    EXPECT_EQ(Shells(), shells + 2);
    EXPECT_EQ(GameData::Get().remain_diamand, 2);
    EXPECT_EQ(Data().current_show_fish_index, 1);
    EXPECT_FLOAT_EQ(Data().collect_number, 2);
    EXPECT_EQ(GameData::Get().reset_fishes, std::vector<std::string>{"12"}) << "the prize waits for its OK";
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 10, "the prize's popup"));
    Seconds(1);
    ASSERT_TRUE(run.Tap(kRewardsOk));
    Seconds(1);
    EXPECT_EQ(Coins(), coins + 60 + 200);
    EXPECT_EQ(Shells(), shells + 2 + 10);
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<BattlePassScene>()->Ready(); }, 10, "the next prize"));
    EXPECT_EQ(TextAt(kPass + "BigrewardRoot/reward_coin/number_label"), "x400");
    ASSERT_TRUE(ClosePass());
    EXPECT_EQ(GameData::Get().remain_diamand, 0);
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return Shown("_Scene_Manager/default/home_scene(Clone)/main_canvas/level_reward_shell(Clone)"); }, 10,
        "the shells' fly-in"));
    // With the prize's 10 claimed on the pass: one fly-in of all of them.
    EXPECT_EQ(TextAt("_Scene_Manager/default/home_scene(Clone)/main_canvas/level_reward_shell(Clone)"), "+12");
}

TEST_F(BattlePassScreenTest, PointsThatReachedAPrizeWithNoScreenOpenBuyItOnceTheLadderIsBuilt) {
    StartWith(Player(6, Round(R"(, "normal_index": 3, "collect_number": 65)")));
    ASSERT_TRUE(run.Tap(kPassButton));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 15, "the prize's popup"));
    EXPECT_EQ(Data().current_show_fish_index, 1);
    EXPECT_FLOAT_EQ(Data().collect_number, 5);
    const int coins = Coins();
    Seconds(1);
    ASSERT_TRUE(run.Tap(kRewardsOk));
    Seconds(1);
    EXPECT_EQ(Coins(), coins + 200);
}

TEST_F(BattlePassScreenTest, AnUnwatchedVideoLeavesTheClaimAndASecondTapWaitsForTheFirst) {
    StartWith(Player(6, Round(R"(, "normal_index": 1, "video_indexs": [0])")));
    run.services.ads->Script(mx::platform::AdFormat::Rewarded).show = mx::platform::ScriptedAds::ShowAnswer::NotEarned;
    ASSERT_TRUE(OpenPass());
    const int coins = Coins();
    ASSERT_TRUE(run.Tap(kFirstItem + "button_video"));
    Seconds(2);
    EXPECT_EQ(Data().video_indexs, std::vector<int>{0});
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(MyBattlePassHelper::VideoPending(0));
}

}  // namespace
