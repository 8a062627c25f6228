#pragma once
// The phone services the game talks to, one of each, chosen once per run: the desk set
// (files in the data folder, for people) or the scripted set (for tests). Nothing
// chosen yet reads as a scripted set that answers everything at once. Replacing a set
// drops every answer still pending from the old one. Main thread only.

#include <filesystem>

#include "platform/AdService.hpp"
#include "platform/AnalyticsService.hpp"
#include "platform/GamingServices.hpp"
#include "platform/NotificationService.hpp"
#include "platform/RemoteConfigService.hpp"
#include "platform/StoreService.hpp"
#include "platform/UrlOpener.hpp"

namespace mx::platform {

class ScriptedAds;
class ScriptedAnalytics;
class ScriptedGamingServices;
class ScriptedNotifications;
class ScriptedRemoteConfig;
class ScriptedStore;
class ScriptedUrls;

// The scripted set, for a test to script and read. Owned by Services.
struct ScriptedServices {
    ScriptedRemoteConfig* remote_config = nullptr;
    ScriptedAnalytics* analytics = nullptr;
    ScriptedAds* ads = nullptr;
    ScriptedStore* store = nullptr;
    ScriptedNotifications* notifications = nullptr;
    ScriptedUrls* urls = nullptr;
    ScriptedGamingServices* gaming = nullptr;
};

class Services {
public:
    static RemoteConfigService& RemoteConfig();
    static AnalyticsService& Analytics();
    static AdService& Ads();
    static StoreService& Store();
    static NotificationService& Notifications();
    static UrlOpener& Urls();
    static GamingServices& Gaming();

    // The desk set on that data folder; answers are pumped by the app's frame loop.
    static void UseDesk(const std::filesystem::path& data_dir);
    // A fresh scripted set (tests pump CallbackQueue themselves or run frames).
    static ScriptedServices UseScripted();
    // Back to nothing chosen.
    static void Reset();
};

}  // namespace mx::platform
