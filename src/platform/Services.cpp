/*
 * Holds the one current set of services behind the static accessors and swaps it as a whole.
 * UseDesk and UseScripted build a complete set first and pass it to Replace, which empties the
 * callback queue and then destroys the old set. The accessors go through Get, which builds a
 * scripted set when none is chosen and hooks the callback queue to the frame loop on each call. A
 * reference taken from an accessor is good until the next Replace.
 */
#include "platform/Services.hpp"

#include <memory>

#include "engine/Log.hpp"
#include "platform/CallbackQueue.hpp"
#include "platform/DeskAds.hpp"
#include "platform/DeskAnalytics.hpp"
#include "platform/DeskGamingServices.hpp"
#include "platform/DeskNotifications.hpp"
#include "platform/DeskRemoteConfig.hpp"
#include "platform/DeskStore.hpp"
#include "platform/DeskUrls.hpp"
#include "platform/ScriptedAds.hpp"
#include "platform/ScriptedAnalytics.hpp"
#include "platform/ScriptedGamingServices.hpp"
#include "platform/ScriptedNotifications.hpp"
#include "platform/ScriptedRemoteConfig.hpp"
#include "platform/ScriptedStore.hpp"
#include "platform/ScriptedUrls.hpp"

namespace mx::platform {

namespace {

struct Set {
    std::unique_ptr<RemoteConfigService> remote_config;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdService> ads;
    std::unique_ptr<StoreService> store;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<GamingServices> gaming;
};

// The static sits inside a function, so it is built on first use and does not depend on the
// initialization order of other files. The pointer is null until a set is chosen and again after
// Reset.
std::unique_ptr<Set>& Current() {
    static std::unique_ptr<Set> set;
    return set;
}

void Replace(std::unique_ptr<Set> next) {
    // Answers of the old set point at objects about to go.
    CallbackQueue::Clear();
    Current() = std::move(next);
}

// The typed pointers are taken before the unique_ptrs move into the set as base types. The objects
// themselves do not move, so the pointers stay good until the set is replaced.
ScriptedServices MakeScripted() {
    auto set = std::make_unique<Set>();
    ScriptedServices s;
    auto rc = std::make_unique<ScriptedRemoteConfig>();
    auto an = std::make_unique<ScriptedAnalytics>();
    auto ad = std::make_unique<ScriptedAds>();
    auto st = std::make_unique<ScriptedStore>();
    auto no = std::make_unique<ScriptedNotifications>();
    auto ur = std::make_unique<ScriptedUrls>();
    auto ga = std::make_unique<ScriptedGamingServices>();
    s = {rc.get(), an.get(), ad.get(), st.get(), no.get(), ur.get(), ga.get()};
    set->remote_config = std::move(rc);
    set->analytics = std::move(an);
    set->ads = std::move(ad);
    set->store = std::move(st);
    set->notifications = std::move(no);
    set->urls = std::move(ur);
    set->gaming = std::move(ga);
    Replace(std::move(set));
    return s;
}

Set& Get() {
    if (!Current()) MakeScripted();
    // An app's shutdown drops its frame hooks: the answers of a later app are pumped too.
    CallbackQueue::AttachToFrameLoop();
    return *Current();
}

}  // namespace

RemoteConfigService& Services::RemoteConfig() {
    return *Get().remote_config;
}
AnalyticsService& Services::Analytics() {
    return *Get().analytics;
}
AdService& Services::Ads() {
    return *Get().ads;
}
StoreService& Services::Store() {
    return *Get().store;
}
NotificationService& Services::Notifications() {
    return *Get().notifications;
}
UrlOpener& Services::Urls() {
    return *Get().urls;
}
GamingServices& Services::Gaming() {
    return *Get().gaming;
}

// The current set stays in place while the new services are constructed, so an exception from one
// of their constructors leaves it untouched.
void Services::UseDesk(const std::filesystem::path& data_dir) {
    auto set = std::make_unique<Set>();
    set->remote_config = std::make_unique<DeskRemoteConfig>(data_dir);
    set->analytics = std::make_unique<DeskAnalytics>(data_dir);
    set->ads = std::make_unique<DeskAds>(data_dir);
    set->store = std::make_unique<DeskStore>(data_dir);
    set->notifications = std::make_unique<DeskNotifications>(data_dir);
    set->urls = std::make_unique<DeskUrls>();
    set->gaming = std::make_unique<DeskGamingServices>(data_dir);
    Replace(std::move(set));
    CallbackQueue::AttachToFrameLoop();
    log::Infof("[Platform] desk services on {}", data_dir.string());
}

ScriptedServices Services::UseScripted() {
    ScriptedServices s = MakeScripted();
    CallbackQueue::AttachToFrameLoop();
    return s;
}

// Leaves Current() null, so the next accessor call builds a new scripted set with none of the
// earlier one's state.
void Services::Reset() {
    Replace(nullptr);
}

}  // namespace mx::platform
