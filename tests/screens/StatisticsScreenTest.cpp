// The statistics screen: three tabs of totals and bests, the best wins with their dates,
// "--" where nothing divides, all of it kept across a restart.

#include <gtest/gtest.h>

#include <climits>

#include "ScreenFixture.hpp"
#include "engine/DateTime.hpp"
#include "screens/SettingScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StatisticsScene.hpp"

namespace {

// Records wins through StatisticsHelper, opens the statistics screen and compares its labels with
// totals worked out by hand. The number rows and the list of best wins are found by the two paths
// here, and a tab switch refills both from the aggregate and the kept results of that mode. The
// list is read after a frame has passed. Values that don't exist have to show as dashes, whether
// no deal was won or the stored number makes no sense.
constexpr const char* kRows = "main_canvas/root/statistics_background/";
constexpr const char* kList = "main_canvas/root/statistics_view_background/statistics_view/viewport/content";

// The record is filled by position, and its moves come before its seconds, the reverse of this
// function's parameters. Noon keeps the date well away from midnight.
SolitaireResult Win(int y, int m, int d, bool three, int seconds, int moves, int score) {
    return {mx::DateTime::FromCivil(y, m, d, 12).Ticks(), three, true, moves, seconds, score};
}

class StatisticsScreenTest : public ScreenTest {
protected:
    // Each row holds its value in a child named number_label, so the row's name is enough to read
    // it.
    std::string Row(StatisticsScene* s, const std::string& row) {
        return TextOf(s, std::string(kRows) + row + "/number_label");
    }
    mx::Node* List(StatisticsScene* s) { return At(s, kList); }
    // An ASSERT here ends this helper and not the test that called it; the test goes on with its
    // own checks.
    void TapTab(StatisticsScene* s, const char* tab) {
        ASSERT_TRUE(Tap(s, std::string("main_canvas/root/title_background/button_layouts/") + tab));
    }
    // Goes in by the button a player would use. It returns null when the settings don't open or
    // the tap misses, so callers assert on the result.
    StatisticsScene* OpenFromSettings() {
        SettingScene* settings = SettingScene::OpenSetting(nullptr, {});
        EXPECT_NE(settings, nullptr);
        h.Seconds(0.6);
        if (!settings || !Tap(settings, "main_canvas/root/Buttom_Btns/BtnStatisics")) return nullptr;
        h.Seconds(0.6);
        auto* s = dynamic_cast<StatisticsScene*>(Top());
        EXPECT_NE(s, nullptr);
        return s;
    }
};

TEST_F(StatisticsScreenTest, TimesShowMinutesAndSecondsAndNothingForUnsetOnes) {
    const struct {
        // Minutes aren't split into hours: 3725 s is 62 × 60 + 5 and shows as "62:05", and 6000 s
        // needs three digits. Negative values and INT_MAX, the mark for an unset minimum, show as
        // dashes.
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {65, "01:05"}, {3725, "62:05"}, {6000, "100:00"}, {-1, "--"}, {INT_MAX, "--"}};
    for (const auto& c : cases) EXPECT_EQ(StatisticsScene::TimeText(c.seconds), c.text) << c.seconds;
    // Month and day are written without a leading zero, and a time of 23:59 must not slip into the
    // next day.
    EXPECT_EQ(StatisticsScene::DateText(mx::DateTime::FromCivil(2024, 3, 7, 23, 59).Ticks()), "2024-3-7");
}

// The number of deals is a real 0 and is shown as such, while values that need a win show dashes.
// The best time has its own longer form, "--:--".
TEST_F(StatisticsScreenTest, ANewRecordShowsNoWinsFromTheSettings) {
    StatisticsScene* s = OpenFromSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Row(s, "total_play"), "0");
    for (const char* row : {"total_win", "play_score", "play_moves", "total_times"})
        EXPECT_EQ(Row(s, row), "--");
    EXPECT_EQ(Row(s, "play_time"), "--:--");
    EXPECT_EQ(List(s)->ChildCount(), 0u);
    // The back key closes it, like its close button.
    Back();
    h.Seconds(0.6);
    EXPECT_NE(dynamic_cast<SettingScene*>(Top()), nullptr);
}

// Three deals are started, two are won in draw one, and the draw-three deal stays unwon. The
// restart comes before the screen opens, so every number below has to come from the stored record.
TEST_F(StatisticsScreenTest, EachTabShowsItsTotalsBestsAndDatesAfterARestart) {
    SolitaireStart one, three;
    three.three_hand_mode = true;
    StatisticsHelper::NewGame(one);
    StatisticsHelper::LevelCompleted(Win(2024, 5, 1, false, 214, 96, 6850));
    StatisticsHelper::NewGame(one);
    StatisticsHelper::LevelCompleted(Win(2024, 5, 9, false, 3725, 88, 7420));
    StatisticsHelper::NewGame(three);
    h.Frames(1);
    Restart();

    StatisticsScene* s = StatisticsScene::OpenStatistics({});
    ASSERT_NE(s, nullptr);
    h.Seconds(0.6);
    EXPECT_EQ(s->CurrentTab(), 0);
    EXPECT_EQ(Row(s, "total_play"), "3");
    EXPECT_EQ(Row(s, "total_win"), "2");
    EXPECT_EQ(Row(s, "play_score"), "7,420");
    // Each best is taken by itself: the time comes from the first win, 214 s or 3:34, and the
    // score and moves from the second.
    EXPECT_EQ(Row(s, "play_time"), "03:34");
    EXPECT_EQ(Row(s, "play_moves"), "88");
    // 214 + 3725 = 3939 s, which is 65 minutes and 39 seconds.
    EXPECT_EQ(Row(s, "total_times"), "65:39");
    h.Frames(1);
    ASSERT_EQ(List(s)->ChildCount(), 2u);
    // The list is sorted by score, so the later win comes first, with its own slow time of 62:05
    // and not the best time from the row above.
    mx::Node* best = List(s)->GetChild(0);
    EXPECT_EQ(TextOf(best->Find("play_score_label")), "7,420");
    EXPECT_EQ(TextOf(best->Find("play_daily_label")), "2024-5-9");
    EXPECT_EQ(TextOf(best->Find("play_time_label")), "62:05");
    // The first places show a medal instead of the numbered background, so exactly one of the two
    // is active.
    EXPECT_TRUE(best->Find("rank_1")->ActiveSelf());
    EXPECT_FALSE(best->Find("rank_background")->ActiveSelf());

    // One deal started and none won in this mode: the deals count shows 1, the wins show dashes
    // and the list empties.
    TapTab(s, "three_button");
    EXPECT_EQ(s->CurrentTab(), 2);
    EXPECT_EQ(Row(s, "total_play"), "1");
    EXPECT_EQ(Row(s, "total_win"), "--");
    EXPECT_EQ(Row(s, "play_time"), "--:--");
    h.Frames(1);
    EXPECT_EQ(List(s)->ChildCount(), 0u);

    TapTab(s, "normall_button");
    EXPECT_EQ(Row(s, "total_play"), "2");
    EXPECT_EQ(Row(s, "total_win"), "2");
}

// Twelve wins score 100 to 1200 and ten are listed. Index 3 is the fourth place, the first one
// without a medal, so it shows the number 4 and hides all three medals.
TEST_F(StatisticsScreenTest, RowsBeyondTheMedalsShowTheirRankAndTenAreListed) {
    for (int i = 1; i <= 12; ++i)
        StatisticsHelper::LevelCompleted(Win(2024, 1, i, false, 100 + i, 80, i * 100));
    StatisticsScene* s = StatisticsScene::OpenStatistics({});
    h.Frames(2);
    ASSERT_EQ(List(s)->ChildCount(), 10u);
    mx::Node* fourth = List(s)->GetChild(3);
    EXPECT_TRUE(fourth->Find("rank_background")->ActiveSelf());
    EXPECT_EQ(TextOf(fourth->Find("rank_background/label")), "4");
    for (int medal = 1; medal <= 3; ++medal)
        EXPECT_FALSE(fourth->Find("rank_" + std::to_string(medal))->ActiveSelf());
}

TEST_F(StatisticsScreenTest, ADamagedAggregateShowsNothingRatherThanTheMarker) {
    StatisticsHelper::LevelCompleted(Win(2024, 2, 2, false, 50, 40, 900));
    auto& aggregates = *GameData::Get().polymeric_solitaire_results;
    // The stored aggregate is altered in place after a valid win. Each number is judged by itself,
    // so the score of 900 has to stay visible beside the two dashes.
    aggregates[0].min_play_moves = INT_MAX;
    aggregates[0].min_play_second = -7;
    StatisticsScene* s = StatisticsScene::OpenStatistics({});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Row(s, "play_moves"), "--");
    EXPECT_EQ(Row(s, "play_time"), "--");
    EXPECT_EQ(Row(s, "play_score"), "900");
}

// A rebuild can only count the results that were kept, here 1, although 40 deals were played.
// Older wins may be missing from that count, which is why the log has to mention it.
TEST_F(StatisticsScreenTest, ARebuildFromTheKeptResultsIsWarnedOnceDealsWerePlayed) {
    GameData::Get().play_number = 40;
    GameData::Get().solitaire_results = {Win(2024, 1, 1, false, 10, 10, 10)};
    GameData::Get().polymeric_solitaire_results.reset();
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 1);
    EXPECT_TRUE(AppHarness::LogContains("rebuilt from 1 kept results after 40 deals"));
}

}  // namespace
