#pragma once
// Version texts as version numbers: two to four dot-separated whole numbers
// (major.minor[.build[.revision]]), compared part by part as numbers ("1.10" is newer than
// "1.9"), a missing part lower than any present one ("1.2" is older than "1.2.0").

#include <optional>
#include <string_view>
#include <vector>

class VersionNumber {
public:
    // The parts; nothing for anything else (empty parts, signs, spaces, letters, 1 or 5+ parts).
    static std::optional<std::vector<long long>> Parse(std::string_view text);
    // Below 0 when a is older than b, 0 when equal, above 0 when newer.
    static int Compare(const std::vector<long long>& a, const std::vector<long long>& b);
};
