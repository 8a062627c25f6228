#pragma once
// Platform texts that remote configuration may override: the ad unit ids, from the table
// "string_googleplay.csv". Remote values win when not empty.

#include <map>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"

class PlatformStringHelper {
public:
    static inline std::map<std::string, std::string, std::less<>> string_configs;

    // Waits a frame, then empties string_configs and fills it from the table when it exists.
    static mx::Routine StartInitialized();
    // Lines of more than one cell give key = the first cell, value = the second trimmed.
    // A key seen again keeps its first value (warned) and reading goes on.
    static std::map<std::string, std::string, std::less<>> ParseStrings(std::string_view text);

    // The remote-configuration value (FirebaseHelper) when not empty, else the table's, else "".
    static std::string GetString(std::string_view string_key);

    static std::string TableName();  // "string_googleplay.csv"
};
