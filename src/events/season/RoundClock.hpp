#pragma once
// The arithmetic of timed rounds and calendar days, pure: every function takes the moment
// it reasons about, so callers pass the game clock (MySystemHelper::Now) and tests any
// date. Moments are local civil time in 100 ns ticks (mx::DateTime). A round "ends at"
// its end tick and runs while now is not later than it: a round ending exactly now still
// runs. Day keys are the saved form of a calendar day, "year-month-day" in decimal with no
// leading zeros ("2021-5-9"); a month prefix is "year-month-" ("2024-1-"), so it never
// matches a day of another month ("2024-1-" is not a prefix of "2024-10-5").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.hpp"

class RoundClock {
public:
    // The round that ends at end_ticks is over: now is strictly later.
    static bool Expired(std::int64_t end_ticks, mx::DateTime now);
    // An end `days` whole days after the refresh that starts the round (the battle pass:
    // measured from the refresh, not from the old end).
    static mx::DateTime EndAfterDays(mx::DateTime refresh, int days);
    // An end `duration_ticks` after the midnight that began now's day (the treasure box:
    // every round ends at a local midnight; a length of 0 ends at today's midnight).
    static mx::DateTime EndAfterMidnight(mx::DateTime now, std::int64_t duration_ticks);
    // start <= now <= end.
    static bool InWindow(mx::DateTime now, mx::DateTime start, mx::DateTime end);
    // The start of the grid cell holding now, for a grid of `interval` cells laid from
    // `anchor` in both directions (now before the anchor gives a cell before it). An
    // interval of 0 or less has no cells: the anchor itself.
    static mx::DateTime GridStart(mx::DateTime anchor, mx::TimeSpan interval, mx::DateTime now);

    // "2021-5-9" for 9 May 2021 (the time of day is ignored).
    static std::string DayKey(mx::DateTime day);
    // "2024-1-" for any day of January 2024.
    static std::string MonthPrefix(mx::DateTime day);
    // Midnight of the day a key names; nothing for a key that is not "Y-M-D" with a real
    // date (leading zeros and signs are accepted as a lenient reader would; a key the game
    // writes never has them).
    static std::optional<mx::DateTime> ParseDayKey(std::string_view key);
    // Whole calendar days from `from`'s date to `to`'s date (negative when to is earlier).
    static long long WholeDaysBetween(mx::DateTime from, mx::DateTime to);
    // The weekday of the month's 1st, Sunday 0 .. Saturday 6: the blank cells a calendar
    // that starts its weeks on Sunday puts before it.
    static int FirstWeekday(int year, int month);
};
