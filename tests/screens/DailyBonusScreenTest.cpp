// The daily bonus on a whole game run: its popup opening by itself on a new day's first hub
// visit, the week's days, the box, collect through the rewards popup, the video's coins, a
// fish day, and the one choice of a screen tapped twice.

#include <algorithm>
#include <string>

#include "app/MySolitaireHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/ui/Button.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "screens/SeasonFixture.hpp"

namespace {

// Tests in this fixture set the stored day and whether it was taken, then let the game open the
// popup by itself. Balances are checked both live and in the saved record.
class DailyBonusScreenTest : public SeasonTest {
protected:
    static inline const std::string kDaily = "_Scene_Manager/default/daily_bonus_scene(Clone)/main_canvas/root/";
    static inline const std::string kDailyButton =
        kHub + "home_pannel/default_layouts/title_layouts/left_layouts/btn_daily_bonus";
    // The kind of reward is part of the node's name, so fish must be true for day 3, the fish day
    // among the first six. Day 7 has a node of another shape and is not reached through here.
    static std::string Day(int day, bool fish = false) {
        return kDaily + "daily_bonus/" + std::to_string(day) + "/daily_bonus_reward_" + (fish ? "fish" : "coins") +
               "(Clone)/";
    }
    // Daily fields: the day offered, taken or not, on the stored day.
    static std::string Days(int row, bool taken, mx::DateTime stored) {
        // An extra piece for the player's record, hence the leading comma. A row taken on an
        // earlier day moves on by one: row 1 taken yesterday opens as day 2, while an untaken row
        // 1 stays day 1.
        return R"(, "is_old_daily_bonus": true, "play_daily_row": )" + std::to_string(row) +
               R"(, "daily_reward_collect": )" + (taken ? "true" : "false") +
               R"(, "daily_ticks": )" + std::to_string(stored.Date().Ticks());
    }
    // Waits for the opened state and not just for the scene to exist, so that taps come after the
    // popup has finished opening.
    bool Opened() {
        return run.Harness().RunUntil(
            [] {
                auto* daily = Top<DailyBonusScene>();
                return daily && daily->SceneState == BaseScene::_Opened;
            },
            15, "the daily bonus");
    }
    bool Closed() {
        return run.Harness().RunUntil([] { return Top<DailyBonusScene>() == nullptr; }, 5, "the daily bonus closed");
    }
    static GameData& Record() { return GameData::Get(); }
    // The balance in the saved record. A record without a line for coins gives -1, which no
    // expected balance equals.
    int StoredCoins() const {
        for (const BoosterConfig& line : run.StoredRecord().booster_configs)
            if (line.booster == BoosterHelper::kCoins) return line.number;
        return -1;
    }
};

TEST_F(DailyBonusScreenTest, DayOneOpensByItselfAndItsCoinsArePaidAtTheRewardsOk) {
    // Thirty days away with day 1 untaken: the row neither advances nor skips, and day 1 is
    // offered again.
    StartWith(Player(2, Days(1, false, Now().AddDays(-30))));
    ASSERT_TRUE(Opened());
    // Opening stores today's date even before anything is taken, which keeps the popup from
    // opening by itself again that day.
    EXPECT_EQ(Record().daily_ticks, Now().Date().Ticks());
    EXPECT_EQ(Record().statistics_play_daily, 1);
    EXPECT_TRUE(Shown(Day(1) + "today"));
    EXPECT_FALSE(Shown(Day(1) + "completed"));
    for (int d = 2; d <= 6; ++d) EXPECT_TRUE(Shown(Day(d, d == 3) + "next_reward")) << d;
    EXPECT_EQ(TextAt(Day(1) + "today/daily_label"), "Today");
    EXPECT_EQ(TextAt(Day(2) + "next_reward/daily_label"), "Day 2");
    EXPECT_EQ(TextAt(kDaily + "daily_bonus_reward_7/daily_background/daily_label"), "Day 7");
    EXPECT_EQ(TextAt(Day(1) + "today/reward_layouts/reward_label"), "x20");
    EXPECT_EQ(TextAt(kDaily + "button_layouts/button_collect/label"), "Collect");
    EXPECT_EQ(TextAt(kDaily + "button_layouts/button_video/label"), "x2");
    // The box opens half a second in and gives way to the coins.
    Seconds(1.2);
    EXPECT_FALSE(Shown(Day(1) + "today/reward_box"));
    EXPECT_FLOAT_EQ(At(Day(1) + "today/reward_layouts")->scale.x, 1);

    ASSERT_TRUE(run.Tap(kDaily + "button_layouts/button_collect"));
    EXPECT_TRUE(Record().daily_reward_collect) << "taken in the tap's frame";
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 5, "the rewards popup"));
    // The reward waits in reset_boosters and is added at the OK. It is saved together with the day
    // being taken, so a stop in between does not lose the 20 coins.
    EXPECT_EQ(run.StoredRecord().reset_boosters.size(), 1u) << "the coins wait for the OK, saved";
    EXPECT_EQ(Coins(), 500);
    Seconds(1);
    ASSERT_TRUE(run.Tap(kRewardsOk));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Coins(), 520);
    EXPECT_EQ(StoredCoins(), 520);

    // A deal and back, the same day: nothing opens; the button shows the day taken.
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.RunUntilPlay(5));
    // Leaves the deal without pay, so the balance of 520 can still be compared at the end.
    MySolitaireHelper::NavigationHomeWithoutRewards();
    ASSERT_TRUE(run.RunUntilHub());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Top<DailyBonusScene>(), nullptr);
    ASSERT_TRUE(run.Tap(kDailyButton));
    ASSERT_TRUE(Opened());
    EXPECT_TRUE(Shown(Day(1) + "completed"));
    EXPECT_EQ(TextAt(Day(1) + "completed/daily_label"), "Today");
    EXPECT_EQ(TextAt(kDaily + "button_layouts/button_collect/label"), "OK");
    EXPECT_FALSE(Shown(kDaily + "button_layouts/button_video"));
    // On a taken day the same button only closes the popup, and no second 20 coins follow.
    ASSERT_TRUE(run.Tap(kDaily + "button_layouts/button_collect"));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Coins(), 520);
}

TEST_F(DailyBonusScreenTest, AnUntakenDayReturnsAndItsVideoPaysTheCoinsTimesItsFactor) {
    // Day 1 was taken yesterday: today is day 2. Closed untaken, it stays day 2.
    StartWith(Player(2, Days(1, true, Now().AddDays(-1))));
    ASSERT_TRUE(Opened());
    EXPECT_EQ(Record().play_daily_row, 2);
    ASSERT_TRUE(run.Tap(kDaily + "title_background/BtnClose"));
    ASSERT_TRUE(Closed());
    // Closing is not a choice: the day stays open and can be taken later through the hub's button.
    EXPECT_FALSE(Record().daily_reward_collect);
    EXPECT_EQ(Coins(), 500);

    // A day of 20 coins, x3 for a video.
    auto& day2 = (*DailyBonusHelper::Config.reward_configs_first)[1];
    // Index 1 is day 2. The reference changes the live configuration while the popup is closed, so
    // the next opening shows and pays the new values.
    day2.booster_coin = 20;
    day2.multiple = 3;
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(run.Tap(kDailyButton));
    ASSERT_TRUE(Opened());
    EXPECT_EQ(TextAt(kDaily + "button_layouts/button_video/label"), "x3");
    ASSERT_TRUE(run.Tap(kDaily + "button_layouts/button_video"));
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(Record().daily_reward_collect);
    ASSERT_TRUE(Settle());
    // 500 + 20 x 3 = 560. The factor replaces the plain reward; paying both would give 580.
    EXPECT_EQ(Coins(), 560);
    EXPECT_EQ(StoredCoins(), 560);
    EXPECT_TRUE(run.StoredRecord().daily_reward_collect);
}

TEST_F(DailyBonusScreenTest, AFishDayGivesItsFishAndDaySevenItsOwn) {
    StartWith(Player(2, Days(2, true, Now().AddDays(-1))));
    ASSERT_TRUE(Opened());
    EXPECT_EQ(Record().play_daily_row, 3);
    EXPECT_TRUE(Shown(Day(3, true) + "today"));
    EXPECT_TRUE(Shown(Day(3, true) + "new_fish"));
    EXPECT_FALSE(Shown(kDaily + "button_layouts/button_video")) << "a fish has no video";
    EXPECT_EQ(Top<DailyBonusScene>()->View().reward_fish, "1");
    ASSERT_TRUE(run.Tap(kDaily + "button_layouts/button_collect"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 5, "the rewards popup"));
    Seconds(1);
    ASSERT_TRUE(run.Tap(kRewardsOk));
    ASSERT_TRUE(Settle());
    const auto owned = MyAquariumHelper::GetFishes();
    // Exactly one: the fish is handed over at the OK and not a second time.
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "1"), 1);
}

TEST_F(DailyBonusScreenTest, DaySevenIsTodayWithItsFishAndNoVideo) {
    // Day 6 taken yesterday leads to day 7, the last of the week, with the six before it shown as
    // completed.
    StartWith(Player(2, Days(6, true, Now().AddDays(-1))));
    ASSERT_TRUE(Opened());
    EXPECT_EQ(Record().play_daily_row, 7);
    for (int d = 1; d <= 6; ++d) EXPECT_TRUE(Shown(Day(d, d == 3) + "completed")) << d;
    EXPECT_EQ(TextAt(kDaily + "daily_bonus_reward_7/daily_background/daily_label"), "Today");
    EXPECT_EQ(Top<DailyBonusScene>()->View().reward_fish, "12");
    EXPECT_FALSE(Shown(kDaily + "button_layouts/button_video"));
}

TEST_F(DailyBonusScreenTest, TwoChoicesInOneFramePayOnce) {
    StartWith(Player(2, Days(1, false, Now().AddDays(-1))));
    ASSERT_TRUE(Opened());
    Seconds(1);
    auto* daily = Top<DailyBonusScene>();
    mx::Node* root = daily->node();
    // The handlers are called directly, one after another with no frame run between them, so the
    // second and third arrive before the popup can close. The first choice has to shut out the
    // others.
    root->Find("main_canvas/root/button_layouts/button_collect")->GetComponent<mx::Button>()->onClick.Invoke();
    root->Find("main_canvas/root/button_layouts/button_video")->GetComponent<mx::Button>()->onClick.Invoke();
    root->Find("main_canvas/root/title_background/BtnClose")->GetComponent<mx::Button>()->onClick.Invoke();
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kRewardsOk); }, 5, "the rewards popup"));
    ASSERT_EQ(Record().reset_boosters.size(), 1u);
    // 20 is the plain reward of the collect button; the video's x2 would have made it 40.
    EXPECT_EQ(Record().reset_boosters[0].number, 20);
    // Leaves time for a late video payment. The OK is never tapped, so the 20 coins stay pending
    // and the balance remains 500.
    Seconds(3);
    EXPECT_EQ(Coins(), 500) << "no video paid";
}

}  // namespace
