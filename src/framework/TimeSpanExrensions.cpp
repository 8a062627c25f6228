/*
 * Builds countdown text from a remaining time: digits with colons within a day, otherwise a day
 * text filled with the day count and one smaller unit. The text comes from text_lookup, and
 * FormatTwo puts the numbers in.
 */
#include "framework/TimeSpanExrensions.hpp"

#include <cstdio>

namespace {

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// "{0}" and "{1}" replaced by the numbers; other text stays.
std::string FormatTwo(std::string_view text, int a, int b) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' &&
            (text[i + 1] == '0' || text[i + 1] == '1')) {
            out += std::to_string(text[i + 1] == '0' ? a : b);
            // Moves to the closing brace, which the loop's own step then passes.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string TimeSpanExrensions::ToLongString(mx::TimeSpan timeSpan) {
    if (timeSpan.Ticks() < 0) return "00:00";
    const int days = timeSpan.Days();
    const int hours = timeSpan.Hours();
    const int minutes = timeSpan.Minutes();
    const int seconds = timeSpan.Seconds();
    if (days <= 0) {
        // 3725 seconds give "01:02:05"; 125 seconds have no hours and give "02:05".
        if (hours > 0) return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
        return TwoDigits(minutes) + ":" + TwoDigits(seconds);
    }
    // The largest unit that is not zero wins: 2 days and 5 minutes use the minutes text, and
    // exactly 2 days end at the seconds text with 0.
    if (hours > 0) return DayText(kDayHours, days, hours);
    if (minutes > 0) return DayText(kDayMinutes, days, minutes);
    return DayText(kDaySeconds, days, seconds);
}

std::string TimeSpanExrensions::DayText(std::string_view key, int days, int rest) {
    const std::string text = text_lookup ? text_lookup(kTable, key) : std::string(key);
    return FormatTwo(text, days, rest);
}
