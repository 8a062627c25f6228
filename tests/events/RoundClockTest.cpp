/*
 * Checks the date arithmetic for timed rounds, then the renewal of a stored record. The first
 * tests are pure: they pass fixed civil times to static functions and compare exact results, so
 * the machine's clock plays no part. The last test uses a fixture that hands a GameData record, a
 * time and two callbacks to SeasonRound. Its steps depend on their order, since each one works on
 * the record left by the step before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "events/FeatureFixture.hpp"
#include "events/season/BattlePassData.hpp"
#include "events/season/RoundClock.hpp"
#include "events/season/SeasonRound.hpp"

namespace {

mx::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return mx::DateTime::FromCivil(y, mo, d, h, mi, s);
}

// The comparison is strict, at a resolution of one tick: a round is over once its end lies before
// now, so the instant of the end still belongs to the round.
TEST(RoundClockTest, ARoundEndingExactlyNowStillRuns) {
    const mx::DateTime now = At(2024, 3, 9, 10, 0);
    EXPECT_FALSE(RoundClock::Expired(now.Ticks(), now));
    EXPECT_TRUE(RoundClock::Expired(now.Ticks() - 1, now));
    EXPECT_FALSE(RoundClock::Expired(now.Ticks() + 1, now));
}

// EndAfterDays takes a number of days, EndAfterMidnight a length in ticks. From 9 March 10:30,
// five days give 14 March 10:30 by the first and 14 March 00:00 by the second. With zero days the
// midnight form returns a moment that has already passed.
TEST(RoundClockTest, EndsAfterDaysFromTheRefreshAndAfterTheMidnightThatBeganToday) {
    const mx::DateTime now = At(2024, 3, 9, 10, 30);
    const struct {
        int days;
        mx::DateTime after_refresh;
        mx::DateTime after_midnight;
    } cases[] = {
        {0, now, At(2024, 3, 9)},
        {5, At(2024, 3, 14, 10, 30), At(2024, 3, 14)},
        {7, At(2024, 3, 16, 10, 30), At(2024, 3, 16)},
        {10, At(2024, 3, 19, 10, 30), At(2024, 3, 19)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundClock::EndAfterDays(now, c.days), c.after_refresh) << c.days;
        EXPECT_EQ(RoundClock::EndAfterMidnight(now, c.days * mx::TimeSpan::kTicksPerDay), c.after_midnight)
            << c.days;
    }
}

// A window includes both its ends. Day counts compare calendar dates, not elapsed time: 9 March
// 23:59 to 12 March 00:01 is little more than two days but counts as 3, and the half day missing
// from 2020 still gives 366.
TEST(RoundClockTest, WindowsAndDayCountsThreeDaysEitherSide) {
    const mx::DateTime start = At(2024, 3, 9), end = At(2024, 3, 12);
    EXPECT_TRUE(RoundClock::InWindow(start, start, end));
    EXPECT_TRUE(RoundClock::InWindow(end, start, end));
    EXPECT_FALSE(RoundClock::InWindow(At(2024, 3, 8, 23, 59, 59), start, end));
    EXPECT_FALSE(RoundClock::InWindow(At(2024, 3, 12, 0, 0, 1), start, end));
    const mx::DateTime now = At(2024, 3, 9, 23, 59);
    EXPECT_EQ(RoundClock::WholeDaysBetween(now, At(2024, 3, 12, 0, 1)), 3);
    EXPECT_EQ(RoundClock::WholeDaysBetween(now, At(2024, 3, 6, 23, 59)), -3);
    EXPECT_EQ(RoundClock::WholeDaysBetween(At(2020, 1, 1, 12), At(2021, 1, 1)), 366);  // 2020 leaps
}

// The cell number must round down, not towards zero. 31 December 23:00 lies one hour before the
// anchor; rounding towards zero would return 1 January, a cell start later than the time asked
// about. After the anchor, 20 January is 19 days on, so two whole weeks fit and the cell starts on
// the 15th.
TEST(RoundClockTest, GridCellsStartAtTheAnchorInBothDirections) {
    const mx::DateTime anchor = At(2024, 1, 1);
    const mx::TimeSpan week = mx::TimeSpan::FromDays(7);
    EXPECT_EQ(RoundClock::GridStart(anchor, week, anchor), anchor);
    EXPECT_EQ(RoundClock::GridStart(anchor, week, At(2024, 1, 7, 23, 59)), anchor);
    EXPECT_EQ(RoundClock::GridStart(anchor, week, At(2024, 1, 8)), At(2024, 1, 8));
    EXPECT_EQ(RoundClock::GridStart(anchor, week, At(2024, 1, 20, 5)), At(2024, 1, 15));
    EXPECT_EQ(RoundClock::GridStart(anchor, week, At(2023, 12, 31, 23)), At(2023, 12, 25)) << "before it";
    EXPECT_EQ(RoundClock::GridStart(anchor, mx::TimeSpan::Zero(), At(2024, 5, 1)), anchor) << "no cells";
}

// The closing dash in the prefix matters: "2024-10-5" begins with "2024-1" but not with "2024-1-",
// so October is not taken for January. Parsing is looser than writing, as it accepts padded
// months, but it still rejects dates missing from the calendar, such as 29 February 2023.
TEST(RoundClockTest, DayKeysHaveNoLeadingZerosAndMonthPrefixesMatchOnlyTheirMonth) {
    EXPECT_EQ(RoundClock::DayKey(At(2021, 5, 9, 18)), "2021-5-9");
    EXPECT_EQ(RoundClock::DayKey(At(2024, 12, 31)), "2024-12-31");
    EXPECT_EQ(RoundClock::MonthPrefix(At(2024, 1, 20)), "2024-1-");
    EXPECT_FALSE(std::string("2024-10-5").starts_with(RoundClock::MonthPrefix(At(2024, 1, 5))));
    EXPECT_EQ(RoundClock::ParseDayKey("2021-5-9"), At(2021, 5, 9));
    EXPECT_EQ(RoundClock::ParseDayKey("2024-02-29"), At(2024, 2, 29));
    for (const char* bad : {"", "2021-5", "2021-5-9-1", "2023-2-29", "2021-13-1", "x-5-9", "2021--9", "-2021-5-9"})
        EXPECT_FALSE(RoundClock::ParseDayKey(bad)) << bad;
}

// The result runs from 0 for Sunday to 6 for Saturday.
TEST(RoundClockTest, TheFirstWeekdayOfAMonthCountsFromSunday) {
    EXPECT_EQ(RoundClock::FirstWeekday(2021, 5), 6);  // 1 May 2021, a Saturday
    EXPECT_EQ(RoundClock::FirstWeekday(2024, 9), 0);  // 1 September 2024, a Sunday
    EXPECT_EQ(RoundClock::FirstWeekday(2024, 3), 5);  // a Friday
}

// The battle pass record stands for every season record: created without one, renewed
// once when over, untouched while it runs or the clock goes back.
class SeasonRoundTest : public FeatureFixture {
protected:
    // Counts runs of the end callback, so a test can tell one renewal from several.
    int ended = 0;
    SeasonRound::Refreshed Refresh(mx::DateTime now) {
        return SeasonRound::Refresh<BattlePassData>(
            GameData::Get().battle_pass_data, now,
            [now] {
                BattlePassData made;
                // Without this flag the next Refresh would take the record for a missing one and
                // create it again.
                made.battle_pass_start = true;
                made.limit_ticks = RoundClock::EndAfterDays(now, 7).Ticks();
                return made;
            },
            [this, now](BattlePassData& data) {
                ++ended;
                // The new end is measured from now, not from the old end, so one call is enough
                // however long the player was away.
                data.NextRound(RoundClock::EndAfterDays(now, 7).Ticks(), 0);
            });
    }
};

TEST_F(SeasonRoundTest, CreatesRenewsOnceAfterAClosedWeekAndNeverOnAClockSetBack) {
    using R = SeasonRound::Refreshed;
    const mx::DateTime start = At(2024, 3, 9, 10);
    EXPECT_EQ(Refresh(start), R::Created);
    // Copied out, because later calls may rewrite the record and the check below needs the
    // original end.
    const std::int64_t first_end = GameData::Get().battle_pass_data->limit_ticks;
    EXPECT_EQ(Refresh(mx::DateTime::FromTicks(first_end)), R::Running) << "ends exactly now";
    EXPECT_EQ(Refresh(start.AddDays(-3)), R::Running) << "clock set back";
    EXPECT_EQ(GameData::Get().battle_pass_data->limit_ticks, first_end) << "the stored end stays";
    // Nine days later (a round and more missed): one renewal, measured from now.
    const mx::DateTime later = start.AddDays(9);
    // The first round ended on 16 March 10:00 and now is 18 March 10:00. The new end is 25 March
    // 10:00; adding a week to the old end would have given the 23rd.
    EXPECT_EQ(Refresh(later), R::Renewed);
    EXPECT_EQ(Refresh(later), R::Running);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(GameData::Get().battle_pass_data->round_number, 1);
    EXPECT_EQ(GameData::Get().battle_pass_data->limit_ticks, later.AddDays(7).Ticks());
    // A record read back with its start flag false counts as none.
    GameData::Get().battle_pass_data->battle_pass_start = false;
    // The outcome is Created, not Renewed, and the round number falls from 1 back to 0: the old
    // record is replaced, not continued.
    EXPECT_EQ(Refresh(later), R::Created);
    EXPECT_EQ(GameData::Get().battle_pass_data->round_number, 0);
}

}  // namespace
