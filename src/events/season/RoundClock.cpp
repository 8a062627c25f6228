/*
 * Does date arithmetic on tick counts and holds no state, so calls may come in any order.
 * Comparisons keep the end tick inside a round, while midnight ends and day counts first cut a
 * moment to its date. DayKey and ParseDayKey form a pair: what the first writes, the second reads
 * back.
 */
#include "events/season/RoundClock.hpp"

#include <charconv>
#include <vector>

bool RoundClock::Expired(std::int64_t end_ticks, mx::DateTime now) {
    return now.Ticks() > end_ticks;
}

mx::DateTime RoundClock::EndAfterDays(mx::DateTime refresh, int days) {
    return refresh.AddTicks(static_cast<std::int64_t>(days) * mx::TimeSpan::kTicksPerDay);
}

mx::DateTime RoundClock::EndAfterMidnight(mx::DateTime now, std::int64_t duration_ticks) {
    return now.Date().AddTicks(duration_ticks);
}

bool RoundClock::InWindow(mx::DateTime now, mx::DateTime start, mx::DateTime end) {
    return start <= now && now <= end;
}

mx::DateTime RoundClock::GridStart(mx::DateTime anchor, mx::TimeSpan interval, mx::DateTime now) {
    const std::int64_t step = interval.Ticks();
    if (step <= 0) return anchor;
    const std::int64_t since = now.Ticks() - anchor.Ticks();
    std::int64_t cells = since / step;
    // Integer division rounds towards zero, so a moment before the anchor needs one cell less:
    // with 7-day cells and now 3 days before, -3 / 7 gives 0 and becomes -1, while exactly 7 days
    // before leaves no remainder and stays at -1.
    if (since % step != 0 && since < 0) --cells;  // floor, also before the anchor
    return anchor.AddTicks(cells * step);
}

std::string RoundClock::DayKey(mx::DateTime day) {
    return std::to_string(day.Year()) + "-" + std::to_string(day.Month()) + "-" + std::to_string(day.Day());
}

std::string RoundClock::MonthPrefix(mx::DateTime day) {
    return std::to_string(day.Year()) + "-" + std::to_string(day.Month()) + "-";
}

std::optional<mx::DateTime> RoundClock::ParseDayKey(std::string_view key) {
    std::vector<int> parts;
    std::size_t at = 0;
    while (parts.size() < 3) {
        // The third part takes the whole rest of the key, so "2021-5-9-1" fails on the cell "9-1"
        // instead of losing its tail.
        const std::size_t dash = parts.size() < 2 ? key.find('-', at) : key.size();
        if (dash == std::string_view::npos) return std::nullopt;
        std::string_view cell = key.substr(at, dash - at);
        // from_chars accepts a minus but no plus, so the plus is dropped by hand.
        if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (cell.empty() || error != std::errc{} || end != cell.data() + cell.size()) return std::nullopt;
        parts.push_back(value);
        at = dash + 1;
    }
    if (!mx::DateTime::IsValidCivil(parts[0], parts[1], parts[2])) return std::nullopt;
    return mx::DateTime::FromCivil(parts[0], parts[1], parts[2]);
}

long long RoundClock::WholeDaysBetween(mx::DateTime from, mx::DateTime to) {
    // Both sides are cut to midnight, so 23:59 to 00:01 the next day counts as 1.
    return (to.Date().Ticks() - from.Date().Ticks()) / mx::TimeSpan::kTicksPerDay;
}

int RoundClock::FirstWeekday(int year, int month) {
    return mx::DateTime::FromCivil(year, month, 1).DayOfWeek();
}
