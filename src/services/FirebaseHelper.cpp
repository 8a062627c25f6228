/*
 * Answers configuration lookups from remote values with shipped defaults behind them, and passes
 * events to analytics. Initialized loads the defaults first and then starts the service, whose
 * answers arrive through callbacks; until a fetch has been activated, or if the start fails,
 * lookups can still fall back on the defaults. The number getters read the text from
 * GetStringValue with strict parsers that turn bad input into 0. The started flag, set once the
 * service reports itself available, gates the events.
 */
#include "services/FirebaseHelper.hpp"

#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/Log.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "platform/ConfigValues.hpp"
#include "platform/Services.hpp"

namespace {

// The blanks are listed here rather than asked of isspace, whose answer depends on the locale.
std::string_view Trim(std::string_view text) {
    const auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars takes no leading '+'; a sign followed by another sign is not a number.
std::string_view DropPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+5" becomes "5". For "+-5" the bare rest would read as -5, so "x" is returned instead,
        // which both parsers turn into 0.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return "x";
    }
    return text;
}

}  // namespace

// " +1.5e2 " gives 150. "1,5" gives 0 because of the comma, and "1e99" gives 0 because it does not
// fit a float.
float FirebaseHelper::ParseFloat(std::string_view text) {
    text = DropPlus(Trim(text));
    if (text.empty()) return 0;
    // Only digits, a point, an exponent and signs: from_chars would also take "inf" and "nan".
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return 0;
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.5.2" passes the character test, but from_chars stops
    // after "1.5", so the result is 0.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

// "2.5" stops at the point and gives 0. "3000000000" is too large for a 32-bit int, is reported as
// out of range and gives 0 as well.
int FirebaseHelper::ParseInt(std::string_view text) {
    text = DropPlus(Trim(text));
    if (text.empty()) return 0;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

void FirebaseHelper::LoadDefaults(std::string_view json_text) {
    mx::platform::ConfigValues::Map values;
    mx::platform::ConfigValues::Parse(json_text, "remote_config_defaults", values);
    // The new map replaces the old one as a whole, so keys of an earlier document do not linger.
    remote_config_defaults = std::move(values);
}

void FirebaseHelper::Initialized() {
    if (auto doc = mx::Resources::Load<mx::TextAsset>("remote_config_defaults")) {
        LoadDefaults(doc->text);
    } else {
        mx::log::Error(
            "[RemoteConfig] the shipped remote_config_defaults is missing; every default reads as absent");
        remote_config_defaults.clear();
    }
    try {
        mx::platform::Services::RemoteConfig().CheckDependencies([](bool available) {
            if (!available) {
                mx::log::Warning("[RemoteConfig] the service is not available; the defaults answer");
                return;
            }
            mx::platform::Services::Analytics().SetCollectionEnabled(true);
            // From here on LogEvent passes events on. If the service is unavailable or its start
            // throws, this stays false.
            fire_base_initialized = true;
            auto& service = mx::platform::Services::RemoteConfig();
            // Given before the fetch, so the service has the defaults whether or not the fetch
            // succeeds.
            service.SetDefaults(remote_config_defaults);
            service.Fetch(0, [] {
                auto& s = mx::platform::Services::RemoteConfig();
                // Any other outcome keeps the values active before.
                if (s.LastFetchSucceeded()) s.Activate();
            });
        });
    } catch (const std::exception& e) {
        mx::log::Warningf("[RemoteConfig] the service could not be started: {}", e.what());
    }
}

std::optional<std::string> FirebaseHelper::GetStringValue(std::string_view key) {
    std::optional<std::string> fallback;
    // The map's std::less<> lets find take the string_view without making a std::string of it.
    if (auto it = remote_config_defaults.find(key); it != remote_config_defaults.end()) fallback = it->second;
    std::optional<std::string> remote;
    try {
        remote = mx::platform::Services::RemoteConfig().GetValue(key);
    } catch (const std::exception&) {
        remote.reset();  // a service that is not ready reads as no remote value
    }
    // A remote value that exists but is empty does not hide the default.
    if (remote && !remote->empty()) return remote;
    return fallback;
}

float FirebaseHelper::GetFloatValue(std::string_view key) {
    const auto text = GetStringValue(key);
    // A result of 0 may mean a missing key, an unreadable text or a real zero; callers that must
    // tell them apart need GetStringValue.
    return text ? ParseFloat(*text) : 0.0f;
}

int FirebaseHelper::GetIntValue(std::string_view key) {
    const auto text = GetStringValue(key);
    return text ? ParseInt(*text) : 0;
}

void FirebaseHelper::LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
    // Events before the service is up are dropped, not kept for later.
    if (!fire_base_initialized) return;
    mx::platform::Services::Analytics().LogEvent({name, parameterName, parameterValue});
    mx::log::Warningf("[FirebaseAnalytics]{}，{}，{}", name, parameterName, parameterValue);
}

void FirebaseHelper::LogEventLevelUp(int levelName) {
    LogEvent(kEventLevelUp, kParameterLevel, levelName);
}

void FirebaseHelper::ResetForTests() {
    fire_base_initialized = false;
    remote_config_defaults.clear();
}
