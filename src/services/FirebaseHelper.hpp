#pragma once
// The game's face to analytics and remote configuration. Defaults come from the shipped
// resource "remote_config_defaults" (one flat JSON object); remote values, once fetched
// and activated, win over them when not empty. Values are read at each use, never
// cached by callers. Numbers read the en-US way (a decimal point), never the locale.
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class FirebaseHelper {
public:
    static inline bool fire_base_initialized = false;
    static inline std::map<std::string, std::string, std::less<>> remote_config_defaults;

    // Loads the defaults and starts the service: dependency check, collection on,
    // in-service defaults, a fetch with a cache age of 0 and its activation.
    static void Initialized();
    // Fills remote_config_defaults from a defaults document (Initialized reads the resource).
    static void LoadDefaults(std::string_view json_text);

    // The remote text when not empty, else the default's, else nullopt.
    static std::optional<std::string> GetStringValue(std::string_view key);
    // GetStringValue read as a number; 0 when missing or unreadable.
    static float GetFloatValue(std::string_view key);
    // GetStringValue read as a whole number; 0 when missing, unreadable or not whole ("2.5", "3.0").
    static int GetIntValue(std::string_view key);

    static void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue);
    static void LogEventLevelUp(int levelName);

    // The readings GetFloatValue / GetIntValue apply: white space around, an optional
    // sign, and for floats a point and an exponent; anything else, non-finite values and
    // overflow give 0.
    static float ParseFloat(std::string_view text);
    static int ParseInt(std::string_view text);

    // The analytics service's standard level-up event and its level parameter.
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kParameterLevel = "level";

    // Forgets defaults and the started state (a test standing for a new process).
    static void ResetForTests();
};
