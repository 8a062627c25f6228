// Play statistics: the won-deal gate, the kept best results and the aggregates.

#include <gtest/gtest.h>

#include "app/RecordFixture.hpp"
#include "screens/StatisticsHelper.hpp"

namespace {

// Feeds made-up wins into StatisticsHelper and reads back what it keeps: a short sorted list of
// best results, and aggregates of type 0 for all wins, 1 for draw one and 2 for draw three. Both
// live in GameData, so a test can also change them directly and see how the helper recovers. Wins
// enter through LevelCompleted and started deals through NewGame, which are counted apart. The
// tick value is set to the score here, and tests that need to tell ties apart overwrite it.
SolitaireResult Win(int score, bool three = false, int seconds = 100, int moves = 80) {
    SolitaireResult r;
    r.three_hand_mode_setting = three;
    r.level_completed = true;
    r.play_score = score;
    r.play_second = seconds;
    r.play_moves = moves;
    r.play_ticks = score;  // tells equal-score results apart
    return r;
}

// Finds the aggregate by its type and not by its place in the list. The throw makes a missing one
// fail the test at once, since a reference can't stand for "none".
const SolitaireResultPolymeric& Aggregate(int type) {
    for (const auto& a : StatisticsHelper::PolymericSolitaireResults())
        if (a.type == type) return a;
    throw std::runtime_error("no aggregate");
}

class StatisticsHelperTest : public RecordFixture {};

// The minimums start at INT_MAX so that the first real win is lower and replaces them; a start of
// 0 could never be beaten.
TEST_F(StatisticsHelperTest, NewPlayerHasThreeEmptyAggregatesAndNoWins) {
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 0);
    const auto& aggregates = *GameData::Get().polymeric_solitaire_results;
    ASSERT_EQ(aggregates.size(), 3u);
    for (int type = 0; type < 3; ++type) {
        EXPECT_EQ(aggregates[type].type, type);
        EXPECT_EQ(aggregates[type].play_count, 0);
        EXPECT_EQ(aggregates[type].min_play_second, INT_MAX);
        EXPECT_EQ(aggregates[type].min_play_moves, INT_MAX);
    }
}

// Wins of 100 to 1100 are recorded in rising order. The list keeps 1100 down to 200 and drops the
// 100, while both win counts stay at 11, so they can't be taken from the length of the list.
TEST_F(StatisticsHelperTest, KeepsTheTenBestPerModeButCountsEveryWin) {
    for (int i = 1; i <= 11; ++i) StatisticsHelper::LevelCompleted(Win(i * 100));
    const auto& kept = GameData::Get().solitaire_results;
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front().play_score, 1100);
    EXPECT_EQ(kept.back().play_score, 200);
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 11);
    EXPECT_EQ(Aggregate(1).play_count, 11);
}

// Ties are settled by age, with the tick value as the marker: the 500 recorded first stays ahead
// of the later one.
TEST_F(StatisticsHelperTest, EqualScoresKeepTheOlderFirstAndDropATiedEleventh) {
    auto older = Win(500), newer = Win(500);
    older.play_ticks = 1;
    newer.play_ticks = 2;
    StatisticsHelper::LevelCompleted(older);
    StatisticsHelper::LevelCompleted(newer);
    auto& kept = GameData::Get().solitaire_results;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].play_ticks, 1);
    EXPECT_EQ(kept[1].play_ticks, 2);

    // Eight wins of 900 join the two of 500 and fill the ten places. A third 500 would rank
    // eleventh, behind its equals, and so must be dropped.
    for (int i = 0; i < 8; ++i) StatisticsHelper::LevelCompleted(Win(900));
    auto tied = Win(500);
    tied.play_ticks = 3;
    StatisticsHelper::LevelCompleted(tied);
    ASSERT_EQ(kept.size(), 10u);
    for (const auto& r : kept) EXPECT_NE(r.play_ticks, 3);
}

// One draw-three win has to reach two aggregates, the one for all wins and its own, and leave draw
// one untouched. As the first win, its 61 seconds and 90 moves replace the unset minimums.
TEST_F(StatisticsHelperTest, DrawThreeWinUpdatesAllAndDrawThreeOnly) {
    StatisticsHelper::LevelCompleted(Win(300, true, 61, 90));
    EXPECT_EQ(Aggregate(0).play_count, 1);
    EXPECT_EQ(Aggregate(2).play_count, 1);
    EXPECT_EQ(Aggregate(2).min_play_second, 61);
    EXPECT_EQ(Aggregate(2).min_play_moves, 90);
    EXPECT_EQ(Aggregate(1).play_count, 0);
}

// The count goes from 12 to 20 and then ignores 15, so an older, smaller number can't take wins
// away.
TEST_F(StatisticsHelperTest, UpdateWinNumberOnlyRaises) {
    for (int i = 0; i < 12; ++i) StatisticsHelper::LevelCompleted(Win(100));
    StatisticsHelper::UpdateWinNumber(20);
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 20);
    StatisticsHelper::UpdateWinNumber(15);
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 20);
}

TEST_F(StatisticsHelperTest, AggregatesAreRebuiltFromKeptResultsAndClearedStatisticsStartOver) {
    GameData& data = GameData::Get();
    data.solitaire_results = {Win(100), Win(200, true)};
    // The list was filled without LevelCompleted and the aggregates are now gone, so the two wins
    // counted below can only come from a rebuild: two in total, one of them draw one.
    data.polymeric_solitaire_results.reset();
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 2);
    EXPECT_EQ(Aggregate(1).play_count, 1);

    SolitaireStart start;
    start.three_hand_mode = true;
    // Starting a deal raises the count of deals, and for draw three that mode's own count as well.
    // Clearing then has to bring the deals, the kept list and the wins back to nothing.
    StatisticsHelper::NewGame(start);
    EXPECT_EQ(data.play_number, 1);
    EXPECT_EQ(data.three_play_count, 1);

    StatisticsHelper::ClearStatistics();
    EXPECT_EQ(data.play_number, 0);
    EXPECT_TRUE(data.solitaire_results.empty());
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 0);
}

}  // namespace
