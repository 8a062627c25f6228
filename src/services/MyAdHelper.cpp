#include "services/MyAdHelper.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "services/FirebaseHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/GoogleAdHelper.hpp"

namespace {

bool RemoveAds() {
    return GameData::Get().purchasing_remove_ads;
}

// Wraps a callback so that only its first call gets through.
template <class... Args>
std::function<void(Args...)> Once(std::function<void(Args...)> callback) {
    auto shared = std::make_shared<std::function<void(Args...)>>(std::move(callback));
    return [shared](Args... args) {
        auto cb = std::move(*shared);
        *shared = nullptr;
        if (cb) cb(args...);
    };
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
    if (ads->IsInterstitialCanShowAd()) ads->ShowInterstitialAd(nullptr);
    if (ads->IsAppOpenAdCanShowAd()) ads->ShowAppOpenAd();
}

void MyAdHelper::ShowAppOpenAd() {
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    if (!ads->IsAppOpenAdReady() || PlayWinNumber() < FirebaseHelper::GetIntValue("openAdWithWinNumber"))
        return;
    const double t0 = mx::Time::RealtimeSinceStartup();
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
    auto finished = std::make_shared<bool>(false);
    auto done = [finished, cb = Once<>(std::move(callback))] {
        *finished = true;
        cb();
    };
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    if (RemoveAds() || PlayWinNumber() < FirebaseHelper::GetIntValue("interstitialAdWithWinNumber") ||
        !ads->IsInterstitialReady()) {
        done();
        return;
    }
    mx::Weak<GoogleAdHelper> weak = ads;
    ads->RequestInterstitialAd([weak, done, finished](bool loaded) {
        if (*finished) return;  // given up on already
        GoogleAdHelper* h = weak.Get();
        if (!loaded || !h || !h->ShowInterstitialAd(done)) done();
    });
    ads->DelayDo(mx::WaitRealSeconds(kLoadLimitSeconds), [weak, done, finished] {
        if (*finished) return;
        GoogleAdHelper* h = weak.Get();
        if (h && h->interstitial_showing) return;  // on screen: its completion reports
        if (h) h->DestroyInterstitialAd();
        done();
    });
}

void MyAdHelper::ShowRewardVideoWithLoading(std::function<void(bool)> callback) {
    auto finished = std::make_shared<bool>(false);
    auto showing = std::make_shared<bool>(false);
    auto done = [finished, cb = Once<bool>(std::move(callback))](bool earned) {
        *finished = true;
        cb(earned);
    };
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    if (!ads->IsVideoAdReady()) {
        // The toast of this text comes with the screens; until then the log shows its key.
        mx::log::Infof("[Ads] {}", kVideoNoReady);
        done(false);
        return;
    }
    mx::Weak<GoogleAdHelper> weak = ads;
    ads->RequestRewardVideo([weak, done, finished, showing](bool loaded) {
        if (*finished) return;  // given up on already
        GoogleAdHelper* h = weak.Get();
        if (loaded && h && h->ShowRewardVideo(done)) {
            *showing = true;
            return;
        }
        done(false);
    });
    ads->DelayDo(mx::WaitRealSeconds(kLoadLimitSeconds), [weak, done, finished, showing] {
        if (*finished || *showing) return;  // on screen: its close reports
        if (GoogleAdHelper* h = weak.Get()) h->DestroyRewardVideo();
        done(false);
    });
}

void MyAdHelper::ShowBanner() {
    if (RemoveAds()) return;
    if (PlayWinNumber() >= FirebaseHelper::GetIntValue("bannerAdWithWinNumber"))
        GoogleAdHelper::Get()->ShowBanner();
}

bool MyAdHelper::IsBannerReady() {
    return !RemoveAds() && GoogleAdHelper::Get()->IsBannerReady();
}

void MyAdHelper::DestroyBanner() {
    GoogleAdHelper::Get()->DestroyBanner();
}
