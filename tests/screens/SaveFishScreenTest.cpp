// Save-the-fish on a whole game run from Monday 4 January 2027: the round's start and its
// button tutorial, a won deal's "+1" and the completion that opens the screen and cuts the
// net, the time running out with its one offer, and the paid extension.

#include <algorithm>
#include <string>

#include "aquarium/MyAquariumHelper.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/SaveFishScene.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/SeasonFixture.hpp"
#include "screens/StoreHelper.hpp"

namespace {

// Each test seeds a stored record, starts the whole game on it and drives it mostly by taps and
// waits. Round and Data hide the battle pass helpers of the same names in SeasonTest. Monday()
// must be passed to StartWith, because its default clock is a day in 2024.
class SaveFishScreenTest : public SeasonTest {
protected:
    static inline const std::string kHome = "_Scene_Manager/default/home_scene(Clone)/";
    static inline const std::string kFly = kHome + "main_canvas/level_reward_save_fish(Clone)/number";
    static inline const std::string kFish = "_Scene_Manager/default/save_fish_scene(Clone)/main_canvas/root/";
    static inline const std::string kButton =
        kHub + "home_pannel/default_layouts/title_layouts/right_layouts/btn_save_fish";
    static mx::DateTime Monday() { return mx::DateTime::FromCivil(2027, 1, 4, 10, 0); }
    // A player of 8 wins who waits for a later battle pass round, `extra` added.
    static std::string Eight(const std::string& extra) {
        // `extra` lands just before the closing brace that Player adds, so it must be empty or
        // begin with a comma.
        return Player(8, R"(, "string_battle_pass_config": "battle_pass_config_3", "battle_pass_data": {"battle_pass_start": true, "round_tutorial": false, "limit_ticks": 662065056000000000, "play_level": 1000})" + extra);
    }
    // A round of this Monday, `fields` added.
    static std::string Round(const std::string& fields) {
        // `fields` goes inside the save_fish_data object and, like the whole result, begins with a
        // comma. The real end is not set here; a test adds it with Ends.
        return R"(, "save_fish_data": {"save_fish_start": true, "round_number": 0, "play_tutorial": true, "limit_ticks": )" +
               std::to_string(mx::DateTime::FromCivil(2027, 1, 6).Ticks()) + fields + "}";
    }
    static std::string Ends(mx::DateTime end) { return R"(, "real_end_ticks": )" + std::to_string(end.Ticks()); }
    bool Opened() {
        return run.Harness().RunUntil(
            [] {
                auto* s = Top<SaveFishScene>();
                return s && s->SceneState == BaseScene::_Opened;
            },
            15, "the save-the-fish screen");
    }
    bool Gone() {
        return run.Harness().RunUntil(
            [] {
                // All screens are searched, not only the top one, so a covered screen still counts
                // as present. One that never opened passes at once, so a test must have seen it
                // open first.
                for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
                    if (dynamic_cast<SaveFishScene*>(s)) return false;
                return true;
            },
            15, "the screen closed");
    }
    // Dereferences without a check: the record must exist, which is why the first test asserts it
    // before any call.
    static SaveFishData& Data() { return *GameData::Get().save_fish_data; }
    bool WinOne() {
        // The chain stops at the first step that fails. It begins with the hub's play button, so
        // the hub has to be settled before the call.
        return run.Tap(kPlay) && run.RunUntilPlay(5) && run.WinDeal() && run.Collect();
    }
};

TEST_F(SaveFishScreenTest, AMondayStartsARoundAndItsTutorialOpensTheScreen) {
    StartWith(Eight(R"(, "save_fish_data": null)"), Monday());
    ASSERT_TRUE(GameData::Get().save_fish_data);
    EXPECT_EQ(Data().round_number, 0);
    // 48 hours from the refresh, a moment after 10:00.
    EXPECT_GE(Data().real_end_ticks, Monday().AddDays(2).Ticks());
    EXPECT_LT(Data().real_end_ticks, Monday().AddDays(2).AddSeconds(10).Ticks());
    // The two ends differ: limit_ticks is midnight at the start of 6 January, ten hours before the
    // real end at 10:00 that day.
    EXPECT_EQ(Data().limit_ticks, mx::DateTime::FromCivil(2027, 1, 6).Ticks());
    EXPECT_TRUE(SaveFishHelper::Available());
    // At least two seconds of the 48 hours are gone by now, so the label has dropped to 1d 23h.
    // The rest of the text depends on how long the start took and is not compared.
    EXPECT_EQ(TextAt(kButton + "/remain_label").substr(0, 6), "1d 23h");
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kHome + "tutorial_canvas/tutorial_rectangle_mask_ui(Clone)"); },
                                       5, "the tutorial"));
    ASSERT_TRUE(run.Tap(kButton));
    ASSERT_TRUE(Opened());
    EXPECT_TRUE(Data().play_tutorial);
    EXPECT_EQ(TextAt(kFish + "progress_bg/label"), "0/3");
    EXPECT_TRUE(Shown(kFish + "play_button"));
    EXPECT_FALSE(Shown(kFish + "pay_button"));
    EXPECT_EQ(TextAt(kFish + "message_bg/label"), "Win deals to cut the net and set this fish free!");
    ASSERT_TRUE(run.Tap(kFish + "close_button"));
    ASSERT_TRUE(Gone());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Shown(kButton));
}

TEST_F(SaveFishScreenTest, TheTargetWinFliesInThenTheScreenCutsTheNetAndTheButtonGoes) {
    // One win short of the target of 3, with the shown count equal to the real one, so this win is
    // the only step left to animate.
    StartWith(Eight(Round(Ends(Monday().AddDays(2)) + R"(, "collect_count": 2, "show_collect_count": 2)")),
              Monday());
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(WinOne());
    ASSERT_TRUE(run.Harness().RunUntil([] { return Data().collect_count == 3; }, 5, "the count"))
        << "counted as the hub opens";
    // The new count is in storage before the fly-in is even awaited, so a run killed during the
    // animation keeps the win.
    EXPECT_EQ(run.StoredRecord().save_fish_data->collect_count, 3);
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kFly); }, 15, "the fly-in"));
    EXPECT_EQ(TextAt(kFly), "+1");
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<SaveFishScene>() != nullptr; }, 15, "the screen"));
    // The bar runs from 2 to 3 a second in; then the record is completed and the fish given.
    Seconds(2.5);
    EXPECT_EQ(TextAt(kFish + "progress_bg/label"), "3/3");
    ASSERT_TRUE(run.Harness().RunUntil([] { return GameData::Get().save_fish_data->completed; }, 5, "completed"));
    auto* screen = Top<SaveFishScene>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->fish, nullptr) << "the netted fish";
    EXPECT_TRUE(screen->fish->HasAnimation("jiandao"));
    EXPECT_FALSE(Shown(kFish + "play_button"));
    // Copied into a local so that begin and end belong to one container. A count of 1 fails on a
    // missing fish as well as on one given twice.
    const auto owned = MyAquariumHelper::GetFishes();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "13"), 1);
    EXPECT_TRUE(run.StoredRecord().save_fish_data->completed);
    // No close button is tapped: after the cut the screen leaves by itself.
    ASSERT_TRUE(Gone());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Shown(kButton));
    EXPECT_FALSE(SaveFishHelper::Available());
}

TEST_F(SaveFishScreenTest, TimeUpOffersTheExtensionOnceAndPayingBuysTwelveHours) {
    // The end is 10:00:30. StartWith and Settle use up a few seconds of that, so the button is
    // still up, and 32 seconds more pass the end.
    StartWith(Eight(Round(Ends(Monday().AddSeconds(30)) + R"(, "collect_count": 1, "show_collect_count": 1)")),
              Monday());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Shown(kButton));
    Seconds(32);
    ASSERT_TRUE(Opened()) << "the offer opens by itself";
    // This flag marks the offer as made; the next test seeds it to get a round whose offer is
    // behind it.
    EXPECT_TRUE(Data().delay_tutorial);
    EXPECT_TRUE(Shown(kFish + "pay_button"));
    EXPECT_FALSE(Shown(kFish + "play_button"));
    EXPECT_EQ(TextAt(kFish + "pay_button/label"), "X100");
    EXPECT_EQ(TextAt(kFish + "message_bg/label"), "Time's up! Buy more time to save the fish.");
    ASSERT_TRUE(run.Tap(kFish + "pay_button"));
    EXPECT_EQ(Coins(), 400);
    EXPECT_TRUE(Data().delayed);
    EXPECT_EQ(run.StoredRecord().save_fish_data->real_end_ticks, Data().real_end_ticks);
    EXPECT_TRUE(Shown(kFish + "play_button"));
    EXPECT_FALSE(Shown(kFish + "pay_button"));
    ASSERT_TRUE(run.Tap(kFish + "close_button"));
    ASSERT_TRUE(Gone());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Shown(kButton)) << "the extended round runs";
    // Twelve hours on, the extension is used up: the button goes, nothing opens.
    MySystemHelper::AdjustServerTime(mx::TimeSpan::FromSeconds(12 * 3600 + 5));
    Seconds(2);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Shown(kButton));
    // Top yields null when another screen is on top, so this shows that a used extension brings no
    // second offer.
    EXPECT_EQ(Top<SaveFishScene>(), nullptr);
    EXPECT_EQ(Coins(), 400);
}

TEST_F(SaveFishScreenTest, TooFewCoinsOpenTheStoreAndTheRoundEndStays) {
    std::string player = Eight(Round(Ends(Monday().AddSeconds(-60)) +
                                         R"(, "collect_count": 1, "show_collect_count": 1, "delay_tutorial": true)"));
    // Cuts the coins from 500 to 50, half the price. The 13 characters replaced are exactly the
    // text searched for; if Player spelled it differently, find would return npos and replace
    // would throw.
    player.replace(player.find(R"("number": 500)"), 13, R"("number": 50)");
    StartWith(player, Monday());
    ASSERT_TRUE(Settle());
    // Offered already: the button is hidden; the screen opens from the helper as the offer did.
    SaveFishHelper::OpenSaveFishScene(run.Hub());
    ASSERT_TRUE(Opened());
    const std::int64_t end = Data().real_end_ticks;
    ASSERT_TRUE(run.Tap(kFish + "pay_button"));
    Seconds(1);
    EXPECT_EQ(Data().real_end_ticks, end);
    EXPECT_FALSE(Data().delayed);
    EXPECT_EQ(Coins(), 50);
    // Fails if the screen is still on top, and also if nothing is, since both sides would then be
    // null.
    EXPECT_NE(MySceneManager::GetDefault()->GetTopScene(), Top<SaveFishScene>()) << "the store is over it";
}

TEST_F(SaveFishScreenTest, AReachedTargetLeftByAKilledRunIsFreedOnceAtTheNextVisit) {
    // The count is at the target but completed is not set: what storage holds when a run dies
    // between counting the win and freeing the fish.
    StartWith(Eight(Round(Ends(Monday().AddDays(2)) + R"(, "collect_count": 3, "show_collect_count": 3)")),
              Monday());
    // The intro step frees a reached fish whose step went with an earlier run.
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<SaveFishScene>() != nullptr; }, 15, "the screen"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return GameData::Get().save_fish_data->completed; }, 5, "completed"));
    const auto owned = MyAquariumHelper::GetFishes();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "13"), 1);
    ASSERT_TRUE(Gone());
    ASSERT_TRUE(Settle());
    // A second opening gives nothing more.
    SaveFishHelper::OpenSaveFishScene(run.Hub());
    ASSERT_TRUE(Opened());
    Seconds(3);
    const auto again = MyAquariumHelper::GetFishes();
    EXPECT_EQ(std::count(again.begin(), again.end(), "13"), 1);
}

}  // namespace
