/*
 * Turns deal text into checked card lists and keeps the lines that pass. A comma-separated line
 * and a JSON array both go number by number through ReadNumber and then as a whole through Check,
 * so the two forms accept the same decks. Append uses ParseCards only as a test and stores the
 * line's text, flag included, not its numbers.
 */
#include "board/core/DealLines.hpp"

#include <array>

#include <nlohmann/json.hpp>

#include "board/core/Card.hpp"
#include "board/core/CoreLog.hpp"

namespace board {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Three characters at most keep the value below 1000, so the sum can't overflow. Signs and inner
// blanks fail, while leading zeros pass: "007" reads as 7. `out` is written only on success.
bool ReadNumber(std::string_view s, int& out) {
    s = Trim(s);
    if (s.empty() || s.size() > 3) return false;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}

// 52 distinct values out of the 53 in 0..52 leave out exactly one, which must be 0 or 52: a list
// lacking 17 holds both ends and is refused. The range test must stay ahead of the `seen` lookup,
// which it keeps in bounds.
std::optional<std::vector<int>> Check(std::vector<int> cards) {
    if (cards.size() != static_cast<std::size_t>(kCardCount)) return std::nullopt;
    std::array<bool, kCardCount + 1> seen{};
    bool zero = false, top = false;
    for (int n : cards) {
        if (n < 0 || n > kCardCount || seen[static_cast<std::size_t>(n)]) return std::nullopt;
        seen[static_cast<std::size_t>(n)] = true;
        zero = zero || n == 0;
        top = top || n == kCardCount;
    }
    if (zero && top) return std::nullopt;  // 53 values can't be 52 distinct cards of one numbering
    return cards;
}

}  // namespace

std::optional<std::vector<int>> DealLines::ParseCards(std::string_view line) {
    std::vector<int> cards;
    cards.reserve(kCardCount);
    std::size_t at = 0;
    for (;;) {
        std::size_t comma = line.find(',', at);
        std::string_view part =
            line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        int n = 0;
        if (!ReadNumber(part, n)) return std::nullopt;
        cards.push_back(n);
        if (comma == std::string_view::npos) break;
        // After a trailing comma `at` equals the length, so the next part is empty and the line
        // fails.
        at = comma + 1;
    }
    return Check(std::move(cards));
}

int DealLines::Append(std::string_view text, std::string_view file_name, bool normal,
                      std::vector<std::string>& out) {
    int skipped = 0;
    int first_bad = 0;
    int number = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        bool last = end == std::string_view::npos;
        std::string_view line = text.substr(at, last ? std::string_view::npos : end - at);
        at = last ? text.size() + 1 : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (last && line.empty()) break;  // the text ended with a line end
        // The length test guards both index reads and the substr(2) below. A blank line inside the
        // text counts as skipped, flagged or not.
        bool flag_ok = !normal || (line.size() > 2 && (line[0] == '0' || line[0] == '1') && line[1] == ',');
        if (!flag_ok || !ParseCards(normal ? line.substr(2) : line)) {
            if (skipped++ == 0) first_bad = number;
            continue;
        }
        out.emplace_back(line);
    }
    // Once per file: a damaged file can have thousands of bad lines.
    if (skipped == 1)
        LogWarning("[Solitaire] " + std::string(file_name) + " line " + std::to_string(first_bad) +
                   " is not a deal; skipped");
    else if (skipped > 1)
        LogWarning("[Solitaire] " + std::string(file_name) + ": " + std::to_string(skipped) +
                   " lines are not deals, the first at line " + std::to_string(first_bad) + "; skipped");
    return skipped;
}

std::optional<std::vector<int>> DealLines::ParseFirstDeal(std::string_view json, std::string_view name) {
    // With exceptions off, malformed JSON gives a discarded value, which is not an array and so
    // ends as no deal.
    auto j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    std::vector<int> cards;
    bool ok = j.is_array();
    if (ok) {
        for (const auto& e : j) {
            // get() drops the quotes that dump() would keep, so 12 and "12" both read as 12, but
            // 12.0 fails on its point.
            std::string text = e.is_string() ? e.get<std::string>() : e.dump();
            int n = 0;
            if (!ReadNumber(text, n)) {
                ok = false;
                break;
            }
            cards.push_back(n);
        }
    }
    std::optional<std::vector<int>> deal;
    if (ok) deal = Check(std::move(cards));
    if (!deal)
        LogWarning("[Solitaire] first deal " + std::string(name) + " is not a deal; a random deal is dealt");
    return deal;
}

void DealLines::CheckDaily(const std::vector<std::string>& daily) {
    if (daily.size() % 3 != 0)
        LogWarning("[Solitaire] the daily list holds " + std::to_string(daily.size()) +
                   " deals, not a multiple of 3; draw modes shift where it wraps");
}

}  // namespace board
