#pragma once
// Facts of the store platform the build targets: the settings table "GooglePlay.csv"
// (store page, support address, privacy and terms links), the platform's names, the
// bundle root chosen by device memory, and moving the app to the background.
// string_configs stays absent until StartInitialized has found the table.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"

class PlatformHelper {
public:
    static inline std::optional<std::map<std::string, std::string, std::less<>>> string_configs;

    // Builds string_configs from the settings table when it exists, then ends a frame later.
    static mx::Routine StartInitialized();
    // Lines of more than two cells give key = the second cell as written, value = the third
    // trimmed. A key seen again keeps its first value (warned) and reading goes on.
    static std::map<std::string, std::string, std::less<>> ParseSettings(std::string_view text);

    // "" while the table is absent or for an unknown key.
    static std::string ReadConfig(std::string_view key);

    // Open the "store_url" page; only https links open (the platform's URL opener checks).
    static void RateApp();
    static void JoinMarket();
    // Opens "mailto:<support_email>?subject=..&body=.." with both parts percent-encoded;
    // nothing (warned) unless support_email is a plain address.
    static void SendEmail(std::string_view subject, std::string_view body);
    // Moves the app to the background; the process keeps running.
    static void ApplicationQuit();

    static std::string GetBundleRootPath();
    // The rule itself: more than 3072 MB is the normal root, 3072 MB and less the low-memory one.
    static std::string GetBundleRootPath(int memory_mb);
    static std::string GetBundleRootPathWithNormal() { return "Marivex-3d-Classic-" + GetPlatformString(); }
    static std::string GetBundleRootPathWithLowMemory() {
        return "Marivex-3d-Low-Memory-" + GetPlatformString();
    }
    static std::string GetPlatformString() { return "GooglePlay"; }
    static std::string GetPlatformName() { return "Android"; }

private:
    static void OpenStorePage();
};
