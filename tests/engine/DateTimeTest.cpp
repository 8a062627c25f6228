/*
 * Checks the calendar arithmetic of DateTime and TimeSpan, the parsing of local times, and the
 * replaceable source behind WallClock. Civil fields are turned into ticks and back, first for
 * chosen dates and then day by day over long stretches, so that a slip in the leap year rules
 * shows up as a broken step. Results beyond the years 1 to 9999 are expected to clamp to the
 * nearest end instead of wrapping or failing.
 */
#include "engine/DateTime.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/WallClock.hpp"

namespace {

using mx::DateTime;
using mx::TimeSpan;

// One date with its expected derived fields. day_of_week counts from 0 for Sunday and day_of_year
// from 1, so 31 December 2024 is day 366.
struct CivilCase {
    int y, m, d, h, mi, s;
    std::int64_t ticks;  // 0 when not pinned
    int day_of_week;
    int day_of_year;
};

TEST(DateTimeTest, CivilFieldsRoundTripThroughTicks) {
    const CivilCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},
        {1970, 1, 1, 0, 0, 0, 621355968000000000, 4, 1},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000, 5, 365},
        {2000, 2, 29, 12, 30, 15, 0, 2, 60},
        {2024, 2, 29, 0, 0, 0, 0, 4, 60},
        {2024, 12, 31, 23, 59, 59, 0, 2, 366},
        {1900, 3, 1, 0, 0, 0, 0, 4, 60},  // 1900 is no leap year
        {2026, 12, 27, 13, 5, 1, 0, 0, 361},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        ASSERT_TRUE(DateTime::IsValidCivil(c.y, c.m, c.d, c.h, c.mi, c.s));
        const DateTime t = DateTime::FromCivil(c.y, c.m, c.d, c.h, c.mi, c.s);
        if (c.ticks) {
            EXPECT_EQ(t.Ticks(), c.ticks);
        }
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.m);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.DayOfWeek(), c.day_of_week);
        EXPECT_EQ(t.DayOfYear(), c.day_of_year);
        EXPECT_EQ(DateTime::FromTicks(t.Ticks()), t);
    }
    // Pins the first table row, whose true tick count is 0 and is therefore skipped by the check
    // in the loop.
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().Millisecond(), 999);
    EXPECT_EQ(DateTime::MaxValue().Date(), DateTime::FromCivil(9999, 12, 31));
}

// Day by day over one whole 400-year cycle and the two ends of the range: each day is
// the one after its predecessor in civil terms, and civil fields map back to the ticks.
TEST(DateTimeTest, EveryDayFollowsItsPredecessor) {
    // A failed ASSERT returns from the lambda only, so the later walks still run.
    auto walk = [](DateTime from, int days) {
        DateTime prev = from;
        for (int i = 1; i <= days; ++i) {
            // Counted from the start and not from prev, so an error in one step cannot add up over
            // the walk.
            const DateTime t = from.AddTicks(i * TimeSpan::kTicksPerDay);
            const int y = t.Year(), m = t.Month(), d = t.Day();
            ASSERT_EQ(DateTime::FromCivil(y, m, d), t) << y << "-" << m << "-" << d;
            const int py = prev.Year(), pm = prev.Month(), pd = prev.Day();
            if (d != 1) {
                ASSERT_TRUE(y == py && m == pm && d == pd + 1) << y << "-" << m << "-" << d;
            } else {
                // A first of the month must follow the last day of the month before, so 1 March
                // 1600 has to come after 29 February.
                ASSERT_EQ(pd, DateTime::DaysInMonth(py, pm)) << py << "-" << pm;
                ASSERT_TRUE((m == pm + 1 && y == py) || (m == 1 && pm == 12 && y == py + 1)) << y << "-" << m;
            }
            ASSERT_EQ(t.DayOfWeek(), (prev.DayOfWeek() + 1) % 7);
            prev = t;
        }
    };
    // 400 * 365 + 97 leap days = 146097, which ends the walk on 1 January 2000.
    walk(DateTime::FromCivil(1600, 1, 1), 146097);
    walk(DateTime::MinValue(), 800);
    // 730 days lead to 1 November 9999 and 60 more to 31 December, the last day there is. One day
    // more would clamp, and the step check would fail.
    walk(DateTime::FromCivil(9997, 11, 1), 790);
}

TEST(DateTimeTest, ArithmeticClampsAtTheEndsOfTheRange) {
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MaxValue().AddDays(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(INT64_MIN), DateTime::MinValue());
    // The plain sum of these two tick counts does not fit in 64 bits, so the clamp has to act
    // before or instead of the addition.
    EXPECT_EQ(DateTime::MaxValue().Add(TimeSpan::FromTicks(INT64_MAX)), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue());
    // INT64_MIN has no positive counterpart in 64 bits, so its negation saturates one short of it.
    EXPECT_EQ((-TimeSpan::FromTicks(INT64_MIN)).Ticks(), INT64_MAX);
}

TEST(DateTimeTest, OutOfRangeCivilFieldsClamp) {
    EXPECT_FALSE(DateTime::IsValidCivil(2023, 2, 29));
    EXPECT_EQ(DateTime::FromCivil(2023, 2, 29), DateTime::FromCivil(2023, 2, 28));
    EXPECT_FALSE(DateTime::IsValidCivil(0, 1, 1));
    // Year and month clamp first, to 1 and 12, and the day is then held to the length of that
    // month: 40 becomes 31 here, while 29 February 2023 becomes the 28th.
    EXPECT_EQ(DateTime::FromCivil(0, 13, 40, 25, 61, 61), DateTime::FromCivil(1, 12, 31, 23, 59, 59));
}

TEST(DateTimeTest, SpansAndDifferences) {
    const DateTime a = DateTime::FromCivil(2024, 2, 28, 22, 0, 0);
    // Two hours reach 29 February, 24 more reach 1 March, and the last 1.5 give 01:30.
    const DateTime b = a.AddHours(27.5);
    EXPECT_EQ(b, DateTime::FromCivil(2024, 3, 1, 1, 30, 0));
    const TimeSpan d = b - a;
    EXPECT_DOUBLE_EQ(d.TotalSeconds(), 27.5 * 3600);
    EXPECT_EQ(d.Days(), 1);
    EXPECT_EQ(d.Hours(), 3);
    EXPECT_EQ(d.Minutes(), 30);
    const TimeSpan back = a - b;
    // Parts of a negative span are cut toward zero and carry the sign: -27.5 hours is -1 day and
    // -3 hours, not -2 days and a positive rest.
    EXPECT_EQ(back.Days(), -1);
    EXPECT_EQ(back.Hours(), -3);
    EXPECT_EQ(b.Date(), DateTime::FromCivil(2024, 3, 1));
    EXPECT_EQ(b.TimeOfDay(), TimeSpan::FromMinutes(90));
    EXPECT_EQ(a.AddSeconds(0.25).Millisecond(), 250);
    // A tick is 100 nanoseconds, so this is the smallest step a DateTime can show.
    EXPECT_EQ(a.AddSeconds(1e-7).Ticks() - a.Ticks(), 1);
    EXPECT_LT(a, b);
    EXPECT_EQ(a + d, b);
    EXPECT_EQ(b - d, a);
}

TEST(DateTimeTest, ParsesALocalDateAndTimeOnlyInItsOneShape) {
    EXPECT_EQ(DateTime::ParseLocal("2024-03-09 10:00"), DateTime::FromCivil(2024, 3, 9, 10, 0));
    EXPECT_EQ(DateTime::ParseLocal("2024-02-29 23:59:59"), DateTime::FromCivil(2024, 2, 29, 23, 59, 59));
    // Seconds may be left out, but each field has a fixed width, is digits only and must be in
    // range. The sign in the last entry is one that common number parsers would accept.
    for (const char* bad : {"", "2024-03-09", "2024-3-9 10:00", "2024-03-09T10:00", "2023-02-29 10:00",
                            "2024-13-01 10:00", "2024-03-09 24:00", "2024-03-09 10:60", "0000-01-01 00:00",
                            "2024-03-09 10:00:61", "2024-03-09 10:00 ", "+024-03-09 10:00"})
        EXPECT_FALSE(DateTime::ParseLocal(bad)) << bad;
}

TEST(WallClockTest, SourceCanBeReplacedAndRestored) {
    const DateTime fixed = DateTime::FromCivil(2030, 6, 1, 8, 0, 0);
    // The source is shared by the whole process and this one refers to a local, so it has to be
    // replaced before the test returns. An empty function brings the system clock back.
    mx::WallClock::SetSource([&] { return fixed; });
    EXPECT_EQ(mx::WallClock::LocalNow(), fixed);
    mx::WallClock::SetSource({});
    const DateTime now = mx::WallClock::LocalNow();
    EXPECT_GE(now.Year(), 2024);
    EXPECT_NE(now, fixed);
}

}  // namespace
