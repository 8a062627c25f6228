#pragma once
// The deal lists' text form. A line is 52 distinct card numbers (1..52, or 0..51)
// separated by commas; a normal (draw-one) line starts with its easy flag, "1," or
// "0,". Files are read line by line; lines that are not deals are skipped with one
// warning per file naming it, their count and the first one's line, so a damaged list
// never reaches the layout.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

class DealLines {
public:
    // Appends the good lines of one file to `out`, as read (a trailing CR removed).
    // Returns the number skipped.
    static int Append(std::string_view text, std::string_view file_name, bool normal,
                      std::vector<std::string>& out);

    // The cards of a line without its flag; nothing when it is not 52 distinct numbers
    // in 1..52 or in 0..51.
    static std::optional<std::vector<int>> ParseCards(std::string_view line);

    // A first-deal document: a JSON array whose elements, read as text and trimmed,
    // are the card numbers. Nothing (and a warning) when it is not a deal.
    static std::optional<std::vector<int>> ParseFirstDeal(std::string_view json, std::string_view name);

    // Three deals a day: a daily list whose length is not a multiple of 3 shifts the
    // draw modes where it wraps, so it is warned about.
    static void CheckDaily(const std::vector<std::string>& daily);
};

}  // namespace board
