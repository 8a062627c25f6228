#pragma once
// The install id: a GUID made on the first call, kept as plain text in the preference
// "_DeviceId_OnceInstall" and saved at once, so every later call (and run) gives it back.

#include <string>

class AnalyticsHelper {
public:
    static constexpr const char* kPreferenceKey = "_DeviceId_OnceInstall";
    static std::string GetDataHashCode();
};
