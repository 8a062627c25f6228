#pragma once
// The number symbols and calendar names of a culture, as the formatter and the calendar
// screens use them. Two are built in, "en-US" and "zh-CN"; tables are immutable and live
// for the process. The process culture (en-US unless set) is what formatting uses when no
// culture is named; reading it is safe from any thread.

#include <array>
#include <string_view>

namespace mx {

struct Culture {
    std::string_view name;

    std::string_view decimal_separator;
    std::string_view group_separator;
    int group_size = 3;
    std::string_view negative_sign;
    int number_decimal_digits = 2;   // "N" and "F" without a digit count
    int percent_decimal_digits = 2;  // "P" without a digit count
    // Where the number ('n') goes around the percent symbol.
    std::string_view percent_positive_pattern;
    std::string_view percent_negative_pattern;
    std::string_view percent_symbol;
    std::string_view nan_symbol;
    std::string_view positive_infinity_symbol;
    std::string_view negative_infinity_symbol;

    std::array<std::string_view, 12> month_names;  // January first
    std::array<std::string_view, 12> abbreviated_month_names;
    std::array<std::string_view, 7> day_names;  // Sunday first
    std::array<std::string_view, 7> abbreviated_day_names;

    // The built-in culture of that name (case ignored), or null.
    static const Culture* Find(std::string_view culture_name);
    // As Find, but an unknown name gives en-US after a warning naming it.
    static const Culture& Get(std::string_view culture_name);
    static const Culture& EnUs();

    static const Culture& Current();
    // An unknown name leaves en-US (with Get's warning).
    static void SetCurrent(std::string_view culture_name);
};

}  // namespace mx
