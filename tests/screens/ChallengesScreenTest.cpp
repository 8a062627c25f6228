// The daily challenges: the calendar's months and cells, the action button of a day, the
// day view, a daily deal from start to hub with its record, and the trophies.

#include <string>
#include <vector>

#include "board/view/SolitaireBoard.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Culture.hpp"
#include "engine/ui/Button.hpp"
#include "events/season/ChallengesViewScene.hpp"
#include "events/season/DailyChallengesData.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/RoundClock.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySystemHelper.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/ReplayScene.hpp"
#include "screens/ResurrectionScene.hpp"
#include "screens/SeasonFixture.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/GoogleAdHelper.hpp"

namespace {

// Midnight of a civil date. Months are compared in the same form, as midnight of their first day.
mx::DateTime Day(int y, int m, int d) {
    return mx::DateTime::FromCivil(y, m, d);
}

// PlayMonths takes the earlier of the install month and the oldest readable record's month as its
// start, then lists each month's first day up to the month of now.
TEST(ChallengesCalendarTest, MonthsRunFromTheInstallOrTheEarliestDayToNow) {
    const mx::DateTime now = mx::DateTime::FromCivil(2024, 3, 9, 10, 0);
    const std::int64_t install = Day(2023, 12, 20).Ticks();
    // The records are out of order on purpose. 2023-11-30 has no win, yet it pulls the start back
    // from December, the install month, to November; "junk" names no day and must neither stop the
    // listing nor move its start.
    std::vector<DailyChallengesData> records{{"2024-1-5", {1}, false}, {"2023-11-30", {}, true}, {"junk", {1}, true}};
    EXPECT_EQ(ChallengesScene::PlayMonths(install, records, now),
              (std::vector<mx::DateTime>{Day(2023, 11, 1), Day(2023, 12, 1), Day(2024, 1, 1), Day(2024, 2, 1),
                                         Day(2024, 3, 1)}));
    // No install time (or one before there were challenges) and no day: this month only.
    EXPECT_EQ(ChallengesScene::PlayMonths(0, {}, now), std::vector<mx::DateTime>{Day(2024, 3, 1)});
    // One tick past the start of the calendar is not zero, so a test for zero alone would let it
    // through and list over 24,000 months.
    EXPECT_EQ(ChallengesScene::PlayMonths(Day(1, 1, 1).Ticks() + 1, {}, now), std::vector<mx::DateTime>{Day(2024, 3, 1)});
    // An install within the current month gives that month once, although both ends of the range
    // fall in it.
    EXPECT_EQ(ChallengesScene::PlayMonths(Day(2024, 3, 2).Ticks(), {}, now), std::vector<mx::DateTime>{Day(2024, 3, 1)});
}

TEST(ChallengesCalendarTest, CupsTrophyPanelAndWeekdayLabels) {
    // The cup changes at 10 and at 20 solved days, but the last one depends on the month's length:
    // 30 solved is cup 2 in a month of 31 days and cup 3 in a month of 30.
    const struct {
        int solved, days;
        std::string_view cup;
    } cups[] = {{0, 31, "image_cup_grey.png"}, {9, 31, "image_cup_grey.png"}, {10, 31, "image_cup_1.png"},
                {19, 31, "image_cup_1.png"},   {20, 31, "image_cup_2.png"},   {30, 31, "image_cup_2.png"},
                {30, 30, "image_cup_3.png"},   {31, 31, "image_cup_3.png"}};
    for (const auto& c : cups) EXPECT_EQ(ChallengesScene::CupFor(c.solved, c.days), c.cup) << c.solved << "/" << c.days;
    // The panel in the middle of the gap; scaled down only when the gap is smaller.
    auto p = ChallengesScene::PlaceTrophyPanel(960, 170, -40, 960, 300);
    // The expected numbers work out as an upper edge of 960 - 170 = 790 and a lower edge of 960 /
    // 2 - 40 = 440. The gap is 350, so its middle lies at 440 + 175 = 615.
    EXPECT_FLOAT_EQ(p.y, 440 + 350 / 2.f);
    EXPECT_FLOAT_EQ(p.scale, 1);
    p = ChallengesScene::PlaceTrophyPanel(960, 170, -40, 960, 700);
    // A panel 700 high in the same gap of 350 is drawn at half size.
    EXPECT_FLOAT_EQ(p.scale, 350 / 700.f);
    // Here the edges cross: 400 - 170 = 230 lies below 960 / 2 = 480. A negative gap must not
    // become a negative scale.
    EXPECT_FLOAT_EQ(ChallengesScene::PlaceTrophyPanel(400, 170, 0, 960, 300).scale, 1) << "no gap: unscaled";
    EXPECT_FLOAT_EQ(ChallengesScene::PlaceTrophyPanel(960, 170, -40, 960, 0).scale, 1) << "no height: unscaled";
    const mx::Culture& en = mx::Culture::EnUs();
    // The culture supplies the name, with index 0 for Sunday, and the language code decides the
    // size tag. Passing English names with "pt-PT" shows that the two are independent.
    EXPECT_EQ(ChallengesScene::WeekdayText(en, "en-US", 0), "SUN");
    EXPECT_EQ(ChallengesScene::WeekdayText(en, "pt-PT", 3), "<size=24>WED</size>");
    EXPECT_EQ(ChallengesScene::WeekdayText(*mx::Culture::Find("zh-CN"), "zh-CN", 0),
              std::string(mx::Culture::Find("zh-CN")->abbreviated_day_names[0]));
}

// Tests in this fixture write a player's record as text, start the game on it and then act through
// taps. They check both the nodes on screen and the live or stored GameData.
class ChallengesScreenTest : public SeasonTest {
protected:
    // A cell's node is named by the same key as its record, without leading zeros: "2024-3-1", not
    // "2024-03-01".
    static std::string Cell(const std::string& key) { return kCalendar + "daily_contents/" + key; }
    // Null while no calendar is open, which the tests use as a condition to wait on. It is looked
    // up at each call because the calendar is closed and opened again within a test.
    ChallengesScene* Calendar() { return Top<ChallengesScene>(); }
    // Records for days 1..n of March 2024 with all three deals won.
    static std::string Solved(int n, const std::string& more = {}) {
        // The text starts with a comma because it is appended to other fields of the player's
        // record. Whatever is passed as more lands inside the array after day n, so it has to
        // bring its own leading comma.
        std::string list = R"(, "daily_challenges_datas": [)";
        for (int d = 1; d <= n; ++d) list += (d > 1 ? "," : "") + std::string(R"({"string_date": "2024-3-)") +
                                           std::to_string(d) + R"(", "levels": [1, 2, 3]})";
        return list + more + "]";
    }
    // Needs the day view to be opening already. It waits for the deal's button, gives the view 0.6
    // seconds more, taps, and returns true once the deal is in play; a false from any step ends it
    // there.
    bool PlayFromDayView(int deal) {
        const std::string path = kDayView + "button_layouts/play_daily_" + std::to_string(deal) + "/play_button";
        if (!run.Harness().RunUntil([path] { return Shown(path); }, 10, "the day view")) return false;
        Seconds(0.6);
        return run.Tap(path) && run.RunUntilPlay();
    }
};

TEST_F(ChallengesScreenTest, AMonthsCellsAndTheActionOfTheSelectedDay) {
    // Each March record stands for one case: the 1st and 9th are solved, the 4th has one win but
    // no unlock, the 5th is unlocked without a win. February's day lists its wins out of order.
    StartWith(Player(6, Round() + R"(, "daily_challenges_datas": [
        {"string_date": "2024-3-1", "levels": [1, 2, 3]}, {"string_date": "2024-3-4", "levels": [2]},
        {"string_date": "2024-3-5", "levels": [], "unlocked": true}, {"string_date": "2024-3-9", "levels": [1, 2, 3]},
        {"string_date": "2024-2-20", "levels": [3, 1, 2]}])"));
    ASSERT_TRUE(OpenCalendar());
    // March 2024 begins on a Friday: five blank cells, then 31 days; after today, disabled.
    mx::Node* contents = At(kCalendar + "daily_contents");
    ASSERT_EQ(contents->ChildCount(), 5u + 31u);
    EXPECT_EQ(contents->GetChild(0)->name, "challenges_empty_ui(Clone)");
    // The blanks come first, so day d of this month is child 4 + d.
    EXPECT_EQ(contents->GetChild(5)->name, "2024-3-1");
    EXPECT_EQ(TextAt(Cell("2024-3-10") + "/daily"), "10");
    EXPECT_EQ(At(Cell("2024-3-10"))->GetComponent<mx::Button>(), nullptr) << "a day to come takes no tap";
    EXPECT_TRUE(Shown(Cell("2024-3-4") + "/dots/dot_1"));
    EXPECT_TRUE(Shown(Cell("2024-3-1") + "/completed"));
    EXPECT_EQ(TextAt(kCalendar + "background/month_title"), "MAR");
    // Counts the solved days of the shown month only: the 1st and the 9th. The 4th with a single
    // win and February's day are left out.
    EXPECT_EQ(TextAt(kCalendar + "month_result_bg/jiangbei_number"), "2");
    // The third trophy asks for the whole month, so its label is the number of days in it.
    EXPECT_EQ(TextAt(kCalendar + "month_result_bg/3/label"), "31");
    // The latest unsolved day with a button is selected: the 8th (today is solved).
    EXPECT_EQ(Calendar()->SelectedDay(), Day(2024, 3, 8));
    // The 8th has no record at all, and a past day without an unlock cannot be played for free.
    EXPECT_TRUE(Shown(kCalendar + "watch_button")) << "an earlier locked day, a video ready";
    const std::string actions[] = {"play_button", "watch_button", "booster_coins_button", "solved_button"};
    // The four action buttons exclude each other, so each check also asserts that the other three
    // are hidden.
    auto only = [&](const std::string& shown) {
        for (const auto& a : actions) EXPECT_EQ(Shown(kCalendar + a), a == shown) << a << " beside " << shown;
    };
    const struct {
        const char* key;
        const char* action;
    } days[] = {{"2024-3-9", "solved_button"}, {"2024-3-5", "play_button"}, {"2024-3-4", "watch_button"},
                {"2024-3-1", "solved_button"}};
    // The 4th and the 5th show that the unlock decides, not the wins: the 4th has a win and still
    // asks for a video, while the 5th has none and can be played.
    for (const auto& d : days) {
        ASSERT_TRUE(run.Tap(Cell(d.key))) << d.key;
        Seconds(0.3);
        only(d.action);
    }
    // February: its earlier month button hidden, the later one shown; back again.
    EXPECT_TRUE(Shown(kCalendar + "background/btn_previous_month"));
    // March is the month of the test's clock, so there is nothing later to turn to.
    EXPECT_FALSE(Shown(kCalendar + "background/btn_next_month"));
    ASSERT_TRUE(run.Tap(kCalendar + "background/btn_previous_month"));
    Seconds(0.5);
    EXPECT_EQ(TextAt(kCalendar + "background/month_title"), "FEB");
    EXPECT_EQ(Calendar()->ShownMonth(), Day(2024, 2, 1));
    EXPECT_TRUE(Shown(kCalendar + "background/btn_next_month"));
    // 2024 is a leap year. In a past month each day can be offered, so the choice falls on the
    // last one.
    EXPECT_EQ(Calendar()->SelectedDay(), Day(2024, 2, 29)) << "the latest unsolved day";
    // Without a video the coins unlock: too few coins open the store, enough pay once.
    GoogleAdHelper::Get()->admobRewardedAd.reset();  // no video can be offered
    // The 29th is selected already; tapping it again comes after the ad is gone, and the action
    // expected now is the one for coins.
    ASSERT_TRUE(run.Tap(Cell("2024-2-29")));
    Seconds(0.3);
    only("booster_coins_button");
    const int coins = Coins();
    ASSERT_TRUE(run.Tap(kCalendar + "booster_coins_button"));
    Seconds(0.3);
    // An unlock costs 25 coins, taken once by the single tap.
    EXPECT_EQ(Coins(), coins - 25);
    // Only the paid unlock can make this true, since the 29th is long past on the test's clock.
    EXPECT_TRUE(MyChallengesHelper::PlayAvailable(Day(2024, 2, 29)));
    only("play_button");
    // The new record goes to the end although its day is earlier than the March ones: the list is
    // in order of creation, so code reading it must not expect it sorted by date.
    EXPECT_EQ(run.StoredRecord().daily_challenges_datas.back().string_date, "2024-2-29") << "saved in the frame";
}

// A day's deals may be played in any order. A first win adds the deal's number to the day's levels
// and marks the day in daily_challenge_date; a repeated win does neither but still pays its 10
// coins.
TEST_F(ChallengesScreenTest, DealsOfADayRecordTheirFirstWinsAndAReplayPaysWithoutRecording) {
    StartWith(Player(6, Round()));
    const mx::DateTime today = Day(2024, 3, 9);
    // Deal 3 first, draw three; then deal 2.
    ASSERT_TRUE(MyChallengesHelper::PlayDailyLevel(today, 3));
    ASSERT_TRUE(run.RunUntilPlay());
    EXPECT_TRUE(run.Board()->solitaire_start.three_hand_mode);
    EXPECT_TRUE(run.Board()->solitaire_start.daily_challenges);
    ASSERT_NE(MyChallengesHelper::Find(today), nullptr) << "starting a deal makes the day's record";
    // Today is playable without an unlock, and starting a deal does not grant one. That is why the
    // same day is closed again after midnight, as the end of this test checks.
    EXPECT_FALSE(MyChallengesHelper::Find(today)->unlocked);
    ASSERT_TRUE(run.WinDeal());
    EXPECT_EQ(MyChallengesHelper::Find(today)->levels, std::vector<int>{3});
    EXPECT_EQ(GameData::Get().daily_challenge_date, today.Ticks());
    // Read before Collect, so the win and its unpaid 10 coins are already on disk if the game
    // stops at this point.
    const GameData stored = run.StoredRecord();
    EXPECT_EQ(stored.daily_challenge_date, today.Ticks()) << "with the settlement, in one save";
    EXPECT_EQ(stored.settlement_coin, 10);
    ASSERT_TRUE(run.Collect());
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(MyChallengesHelper::PlayDailyLevel(today, 2));
    ASSERT_TRUE(run.RunUntilPlay());
    EXPECT_FALSE(run.Board()->solitaire_start.three_hand_mode);
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    ASSERT_TRUE(Settle());
    // The wins stay in the order they were made and are not sorted.
    EXPECT_EQ(MyChallengesHelper::Find(today)->levels, (std::vector<int>{3, 2}));
    // Deal 2 again: its coins again, nothing recorded.
    GameData::Get().daily_challenge_date = 0;
    const int coins = Coins();
    ASSERT_TRUE(MyChallengesHelper::PlayDailyLevel(today, 2));
    ASSERT_TRUE(run.RunUntilPlay());
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Coins(), coins + 10);
    EXPECT_EQ(MyChallengesHelper::Find(today)->levels, (std::vector<int>{3, 2}));
    // The date was set to 0 before the replay, so a 0 here means the replay did not mark the day
    // again for the calendar.
    EXPECT_EQ(GameData::Get().daily_challenge_date, 0);
    // After midnight the day needs an unlock.
    EXPECT_FALSE(MyChallengesHelper::PlayAvailable(today, today.AddDays(1).AddHours(1)));
    // The second argument replaces the current time. At 23:00 of the same day the deal is open,
    // while at 01:00 of the next it was refused.
    EXPECT_TRUE(MyChallengesHelper::PlayAvailable(today, today.AddHours(23)));
}

// The locked button still takes the tap: it answers with a toast in place of the calendar, so it
// must not be disabled.
TEST_F(ChallengesScreenTest, BelowFourWinsTheButtonIsLockedAndItsTapOnlyToasts) {
    StartWith(Player(2));
    EXPECT_TRUE(Shown(kCalendarButton + "/lock"));
    ASSERT_TRUE(run.Tap(kCalendarButton));
    Seconds(0.5);
    EXPECT_EQ(Top<ChallengesScene>(), nullptr);
    EXPECT_TRUE(MemoryStringExtensions::IsToastShowing());
}

TEST_F(ChallengesScreenTest, AtFourWinsTheButtonTutorialPointsAtTheCalendarOnce) {
    std::string record = Player(4);
    const std::string seen = R"("challenge_tutorial": true)";
    // The text must match the record's spelling exactly, space included. If it is not found,
    // replace throws out_of_range and the test ends before the game starts.
    record.replace(record.find(seen), seen.size(), R"("challenge_tutorial": false)");
    StartWith(record);
    ASSERT_EQ(TutorialHelper::RunningCount(), 1);
    ASSERT_TRUE(run.Tap(kCalendarButton));
    ASSERT_TRUE(run.Harness().RunUntil([this] { return Calendar() != nullptr; }, 10, "the calendar"));
    // Opening the calendar ends the tutorial and sets the flag; the flag is what keeps it from
    // running again back on the hub.
    EXPECT_TRUE(GameData::Get().challenge_tutorial);
    EXPECT_EQ(TutorialHelper::RunningCount(), 0);
    Seconds(1);
    ASSERT_TRUE(run.Tap(kCalendar + "title_background/button_close"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TutorialHelper::RunningCount(), 0) << "once per player";
}

TEST_F(ChallengesScreenTest, WithoutDailyDealsThePlayButtonDealsNothingAndRecordsNothing) {
    StartWith(Player(6, Round()));
    SolutionHelper::lists.daily_solitaire_datas.clear();
    // Emptied first, so that the error found below can only come from this call.
    mx::log::ClearRecent();
    EXPECT_FALSE(MyChallengesHelper::PlayDailyLevel(Day(2024, 3, 9), 1));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "no daily deals"));
    // A deal that starts makes a record for its day, so the refusal has to come before that step.
    EXPECT_EQ(MyChallengesHelper::Find(Day(2024, 3, 9)), nullptr);
    Seconds(0.5);
    EXPECT_NE(Top<HomeScene>(), nullptr);
}

TEST_F(ChallengesScreenTest, AStuckDailyDealsGiveUpOffersItsOwnReplayAndHomePaysNothing) {
    StartWith(Player(6, Round()));
    const int coins = Coins();
    ASSERT_TRUE(MyChallengesHelper::PlayDailyLevel(Day(2024, 3, 9), 1));
    ASSERT_TRUE(run.RunUntilPlay());
    // The deal must be playable before it is failed by hand on the next line.
    ASSERT_TRUE(run.Harness().RunUntil([this] { return run.Board()->Available(); }, 10, "a playable deal"));
    run.Board()->LevelFaild();
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<ResurrectionScene>() != nullptr; }, 10, "the rescue offer"));
    Seconds(1);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/resurrection_scene(Clone)/main_canvas/root/button_give_up"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return Top<ReplayScene>() != nullptr; }, 10, "the replay dialog"));
    // The scene class is the general ReplayScene; only the node's name tells that the daily deal's
    // own dialog was opened.
    EXPECT_EQ(Top<ReplayScene>()->node()->name, "replay_challenges_scene(Clone)");
    Seconds(1);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/replay_challenges_scene(Clone)/main_canvas/root/cancel_button"));
    ASSERT_TRUE(run.RunUntilHub());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Coins(), coins);
    // The record exists because the deal was started, so the pointer is valid here, but giving up
    // adds no win to it.
    EXPECT_TRUE(MyChallengesHelper::Find(Day(2024, 3, 9))->levels.empty());
}

TEST_F(ChallengesScreenTest, TheTenthSolvedDayAnimatesAndPaysTrophyOneTheEleventhNothing) {
    // Nine days of March solved; on the 12th its three deals are won from the calendar.
    StartWith(Player(6, Round() + Solved(9)), mx::DateTime::FromCivil(2024, 3, 12, 10, 0));
    const mx::DateTime today = Day(2024, 3, 12);
    for (int deal = 1; deal <= 3; ++deal) {
        ASSERT_TRUE(OpenCalendar()) << deal;
        // After one or two wins the day is still unsolved, so each pass finds today selected again
        // and its play button shown.
        EXPECT_EQ(Calendar()->SelectedDay(), today);
        ASSERT_TRUE(run.Tap(kCalendar + "play_button"));
        ASSERT_TRUE(PlayFromDayView(deal));
        EXPECT_EQ(run.Board()->solitaire_start.three_hand_mode, deal == 3);
        ASSERT_TRUE(run.WinDeal());
        ASSERT_TRUE(run.Collect());
        ASSERT_TRUE(Settle());
    }
    // Nine days from the record and the one just won. The closing dash of the prefix matters:
    // without it "2024-1" would also match the days of December, "2024-12-".
    EXPECT_EQ(MyChallengesHelper::SolvedDays("2024-3-"), 10);
    EXPECT_EQ(GameData::Get().daily_challenge_date, today.Ticks());
    // Taken after the three deals have paid, so that the trophy is the only difference left to
    // measure.
    const int coins = Coins();
    // The next opening animates the day and pays trophy 1 where the count lands on 10.
    ASSERT_TRUE(run.Tap(kCalendarButton));
    ASSERT_TRUE(run.Harness().RunUntil([this] { return Calendar() && Calendar()->Animating(); }, 10, "the completion"));
    EXPECT_EQ(GameData::Get().daily_challenge_date, 0) << "cleared as it starts";
    ASSERT_TRUE(run.Harness().RunUntil([this] { return !Calendar()->Animating(); }, 20, "the trophy"));
    EXPECT_EQ(Coins(), coins + 100);
    // A paid trophy is remembered as the month's prefix, a colon and the trophy's number. An entry
    // in this list stops a second payment.
    EXPECT_EQ(GameData::Get().daily_challenge_trophies, std::vector<std::string>{"2024-3-:1"});
    Seconds(2);
    EXPECT_EQ(Coins(), coins + 100) << "paid once";
    // The eleventh solved day lands on 11: nothing.
    GameData::Get().daily_challenges_datas.push_back({"2024-3-11", {1, 2, 3}, true});
    // The record and the date are set by hand as a won third deal would leave them. The calendar
    // is then closed and opened, since it takes up the marked day on opening.
    GameData::Get().daily_challenge_date = Day(2024, 3, 11).Ticks();
    ASSERT_TRUE(run.Tap(kCalendar + "title_background/button_close"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(OpenCalendar());
    ASSERT_TRUE(run.Harness().RunUntil([this] { return !Calendar()->Animating(); }, 20, "the completion"));
    Seconds(2);
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_EQ(TextAt(kCalendar + "month_result_bg/jiangbei_number"), "11");
}

TEST_F(ChallengesScreenTest, EveryDayOfAThirtyDayMonthPaysTrophyThree) {
    // June 2024 begins on a Saturday: six blank cells.
    std::string days = R"(, "daily_challenge_trophies": ["2024-6-:1", "2024-6-:2"], "daily_challenges_datas": [)";
    // All thirty days are solved and trophies 1 and 2 are already in the list, so the 500 coins
    // checked below can only be trophy 3.
    for (int d = 1; d <= 30; ++d)
        days += (d > 1 ? "," : "") + std::string(R"({"string_date": "2024-6-)") + std::to_string(d) +
                R"(", "levels": [1, 2, 3]})";
    days += "]";
    StartWith(Player(6, Round() + days + R"(, "daily_challenge_date": )" + std::to_string(Day(2024, 6, 30).Ticks())),
              mx::DateTime::FromCivil(2024, 6, 30, 18, 0));
    const int coins = Coins();
    ASSERT_TRUE(OpenCalendar());
    mx::Node* contents = At(kCalendar + "daily_contents");
    ASSERT_EQ(contents->ChildCount(), 6u + 30u);
    EXPECT_EQ(contents->GetChild(6)->name, "2024-6-1");
    // With no unsolved day left to prefer, the selection falls back to the latest day.
    EXPECT_EQ(Calendar()->SelectedDay(), Day(2024, 6, 30)) << "every day solved: the latest";
    EXPECT_TRUE(Shown(kCalendar + "solved_button"));
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_EQ(GameData::Get().daily_challenge_trophies.size(), 3u);
}

TEST_F(ChallengesScreenTest, TwoFirstTimeWinsBeforeOpeningPayTheThresholdTheyPassed) {
    // Nineteen solved (trophy 1 paid); the 20th and the 21st solved before the calendar opens:
    // the 21st animates and lands on 21, and the month still pays trophy 2 once.
    StartWith(Player(6, Round() + Solved(21) + R"(, "daily_challenge_trophies": ["2024-3-:1"], "daily_challenge_date": )" +
                            std::to_string(Day(2024, 3, 21).Ticks())),
              mx::DateTime::FromCivil(2024, 3, 25, 10, 0));
    // Only one date can be marked, so the 20th leaves no trace of its own. Trophy 2 must come from
    // 21 having passed 20 without "2024-3-:2" in the list; waiting for a count of exactly 20 would
    // lose it. Trophy 1 is listed, so the sum is 200 and not 300.
    const int coins = Coins();
    ASSERT_TRUE(OpenCalendar());
    ASSERT_TRUE(run.Harness().RunUntil(
        [] { return GameData::Get().daily_challenge_trophies.size() == 2; }, 20, "trophy 2"));
    Seconds(4);
    EXPECT_EQ(Coins(), coins + 200);
    EXPECT_EQ(GameData::Get().daily_challenge_trophies.back(), "2024-3-:2");
    // The new start reads the saved record, so this also proves that the paid trophy was stored
    // and not just kept in memory.
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(2);
    ASSERT_TRUE(OpenCalendar());
    Seconds(5);
    EXPECT_EQ(Coins(), coins + 200) << "another start pays nothing";
}

}  // namespace
