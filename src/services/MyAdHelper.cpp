/*
 * Weighs ad removal, won deals and remote values, then passes a permitted ad to GoogleAdHelper
 * directly or, for rewarded videos and paced interstitials, to the waiting overlay. The start-up
 * ad takes three steps in order: StartInitialized lets the wrappers come into being,
 * RequestStartFullAd begins a load, WaitingShowStartFullAd shows it. The last two share
 * realtimeSinceStartup.
 */
#include "services/MyAdHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "services/FirebaseHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/WaitingVideoScene.hpp"

namespace {

bool RemoveAds() {
    return GameData::Get().purchasing_remove_ads;
}

}  // namespace

int MyAdHelper::PlayWinNumber() { return StatisticsHelper::PlayWinNumber(); }

mx::Routine MyAdHelper::StartInitialized() {
    co_await GoogleAdHelper::Get()->StartInitialized();
}

void MyAdHelper::RequestStartFullAd() {
    realtimeSinceStartup = mx::Time::RealtimeSinceStartup();
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    if (GameData::Get().play_number == 0) {
        ads->RequestInterstitialAd([](bool) {}, "interstitialWithFirst");
    } else {
        ads->RequestAppOpenAd([](bool) {});
    }
}

mx::Routine MyAdHelper::WaitingShowStartFullAd() {
    // An unbounded remote value must not keep the player on the loading screen.
    const double wait = std::clamp(static_cast<double>(FirebaseHelper::GetFloatValue("firstAdWithLoading")),
                                   0.0, kFirstAdLimitSeconds);
    // The limit counts from the request, not from this call: requested at 3 s with a remote value
    // of 6, the wait ends at 9 s at the latest. Each call adds to the stored time, so one request
    // goes with one wait.
    realtimeSinceStartup += wait;
    const double deadline = realtimeSinceStartup;
    // A named wait: GCC 12 destroys a temporary awaitable with captures twice.
    mx::WaitUntil ready([deadline] {
        GoogleAdHelper* ads = GoogleAdHelper::Get();
        return ads->IsInterstitialCanShowAd() || ads->IsAppOpenAdCanShowAd() ||
               mx::Time::RealtimeSinceStartup() >= deadline;
    });
    co_await ready;
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    // The wait may have ended by the deadline, so readiness is asked again; with nothing loaded
    // the start goes on without an ad.
    if (ads->IsInterstitialCanShowAd()) ads->ShowInterstitialAd(nullptr);
    if (ads->IsAppOpenAdCanShowAd()) ads->ShowAppOpenAd();
}

void MyAdHelper::ShowAppOpenAd() {
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    if (!ads->IsAppOpenAdReady() || PlayWinNumber() < FirebaseHelper::GetIntValue("openAdWithWinNumber"))
        return;
    const double t0 = mx::Time::RealtimeSinceStartup();
    // The load can answer much later; if the helper is gone by then, the answer is dropped.
    mx::Weak<GoogleAdHelper> weak = ads;
    ads->RequestAppOpenAd([weak, t0](bool loaded) {
        GoogleAdHelper* h = weak.Get();
        if (!loaded || !h) return;
        // Strict: an ad that took exactly the allowed time is late, and a late ad is never shown.
        if (FirebaseHelper::GetFloatValue("openAdWithLoading") > mx::Time::RealtimeSinceStartup() - t0) {
            h->ShowAppOpenAd();
        } else {
            h->DestroyAppOpenAd();
        }
    });
}

void MyAdHelper::ShowInterstitialAdWithLoading(std::function<void()> callback) {
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    // Ready here means that the wrapper exists and no interstitial is showing; the load itself
    // happens behind the overlay. A refusal runs the callback before returning, so the caller's
    // flow continues.
    if (RemoveAds() || PlayWinNumber() < FirebaseHelper::GetIntValue("interstitialAdWithWinNumber") ||
        !ads->IsInterstitialReady()) {
        if (callback) callback();
        return;
    }
    WaitingVideoScene::OpenWithInterstitialAd(std::move(callback));
}

void MyAdHelper::ShowRewardVideoWithLoading(std::function<void(bool)> callback) {
    if (!GoogleAdHelper::Get()->IsVideoAdReady()) {
        mx::log::Infof("[Ads] {}", kVideoNoReady);
        MemoryStringExtensions::showAsToast(LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, kVideoNoReady),
                                            kToastTemplate);
        if (callback) callback(false);
        return;
    }
    WaitingVideoScene::OpenWithRewardVideo(std::move(callback));
}

void MyAdHelper::ShowBanner() {
    if (RemoveAds()) return;
    if (PlayWinNumber() >= FirebaseHelper::GetIntValue("bannerAdWithWinNumber"))
        GoogleAdHelper::Get()->ShowBanner();
}

bool MyAdHelper::IsBannerReady() {
    return !RemoveAds() && GoogleAdHelper::Get()->IsBannerReady();
}

// Not tied to the ad removal, so a banner already on screen can still be taken down after it.
void MyAdHelper::DestroyBanner() {
    GoogleAdHelper::Get()->DestroyBanner();
}
