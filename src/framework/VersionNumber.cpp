/*
 * Turns dotted version text into two to four non-negative numbers and orders such lists part by
 * part, the first difference deciding.
 */
#include "framework/VersionNumber.hpp"

#include <algorithm>
#include <charconv>

std::optional<std::vector<long long>> VersionNumber::Parse(std::string_view text) {
    std::vector<long long> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        long long value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be digits: "1..2", "1.2b", "1.-2" and a number too large for long
        // long all give nullopt.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

int VersionNumber::Compare(const std::vector<long long>& a, const std::vector<long long>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // A missing part counts as -1, below any parsed number, so 1.2 comes before 1.2.0.
        const long long x = i < a.size() ? a[i] : -1;
        const long long y = i < b.size() ? b[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
