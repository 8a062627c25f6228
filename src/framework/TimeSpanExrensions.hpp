#pragma once
// The countdown text of a remaining time: "00:00" once it has run out, "mm:ss" or
// "hh:mm:ss" within a day, and a localized day text beyond it.

#include <functional>
#include <string>
#include <string_view>

#include "engine/DateTime.hpp"

class TimeSpanExrensions {
public:
    static std::string ToLongString(mx::TimeSpan timeSpan);

    // Table and keys of the day texts ({0} days, {1} hours / minutes / seconds).
    static constexpr std::string_view kTable = "normal_regions";
    static constexpr std::string_view kDayHours = "numbers_day_hours";
    static constexpr std::string_view kDayMinutes = "numbers_day_minutes";
    static constexpr std::string_view kDaySeconds = "numbers_day_seconds";

    // Where the day texts come from: (table, key) -> text with {0}, {1}. Empty: the key
    // itself, as a missing key shows; the localization helper plugs in here.
    static inline std::function<std::string(std::string_view table, std::string_view key)> text_lookup;

private:
    static std::string DayText(std::string_view key, int days, int rest);
};
