/*
 * Starts the ads and consent services and fronts the four kinds of ad. StartInitialized sets both
 * services going and waits frame by frame, up to a limit, until the wrappers exist and the consent
 * flow is over. CreateWrappers runs from the ads service's callback, so the wrapper pointers may
 * be null at any call and the methods test them first. Callbacks that outlive a call hold a weak
 * handle to the helper, since it may be destroyed before they run.
 */
#include "services/GoogleAdHelper.hpp"

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "framework/PlatformHelper.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/Services.hpp"
#include "services/FirebaseHelper.hpp"

AdmobAdBase::Delay GoogleAdHelper::MakeDelay() {
    mx::Weak<GoogleAdHelper> self = this;
    // Delays count game time, on this object: they end with it.
    return [self](double seconds, std::function<void()> action) {
        // Once the helper is gone, an action handed in here is dropped without a word.
        if (GoogleAdHelper* h = self.Get()) h->DelayDo(seconds, std::move(action));
    };
}

void GoogleAdHelper::CreateWrappers() {
    // On devices at or below this memory size the pointer stays null, and the app-open methods
    // then do nothing or answer false.
    if (mx::platform::DeviceProfile::Current().memory_mb > kAppOpenMemoryMb)
        admobOpenAppAd = std::make_unique<AdmobOpenAppAd>(MakeDelay());
    admobBannerAd = std::make_unique<AdmobBannerAd>(MakeDelay());
    admobInterstitialAd = std::make_unique<AdmobInterstitialAd>(MakeDelay());
    admobRewardedAd = std::make_unique<AdmobRewardedAd>(MakeDelay());
    // Set last, as the sign for StartInitialized that the wrappers are in place.
    initializeWithLoading = true;
}

mx::Routine GoogleAdHelper::StartInitialized() {
    auto& ads = mx::platform::Services::Ads();
    mx::Weak<GoogleAdHelper> self = this;
    // Decided before Start, so that the setting already holds while the service starts up.
    if (mx::platform::DeviceProfile::Current().memory_mb <= kMediationMemoryMb)
        ads.SetMediationAdaptersEnabled(false);
    // The start's status is not examined: a failed start still gives wrappers, whose loads then fail.
    ads.Start([self] {
        // The flag test keeps a repeated answer from replacing the wrappers and the ads they hold.
        // An answer after the wait has ended still creates them.
        if (GoogleAdHelper* h = self.Get(); h && !h->initializeWithLoading) h->CreateWrappers();
    });
    ads.SetAppVolume(0.5f);
    ads.RequestConsentInfoUpdate(false, [self](mx::platform::ConsentError error) {
        if (error) {
            mx::log::Warningf("[Ads] consent update failed: {}", *error);
            // A failed update also counts as the end of the consent flow; otherwise the start
            // would sit out the full limit.
            if (GoogleAdHelper* h = self.Get()) h->initializeWithGDPR = true;
            return;
        }
        mx::platform::Services::Ads().LoadAndShowConsentFormIfRequired(
            [self](mx::platform::ConsentError form_error) {
                if (form_error) mx::log::Warningf("[Ads] consent form failed: {}", *form_error);
                if (GoogleAdHelper* h = self.Get()) {
                    h->consent_form_showing = false;
                    h->initializeWithGDPR = true;
                }
            },
            [self] {
                // A notice that comes after the form has finished is ignored, because it would
                // stop the clock below with nothing left to start it again.
                if (GoogleAdHelper* h = self.Get(); h && !h->initializeWithGDPR) h->consent_form_showing = true;
            });
    });
    // The bound counts real time, but not while the consent form is up: a player reading
    // it is not a service that failed to answer.
    double waited = 0;
    double last = mx::Time::RealtimeSinceStartup();
    for (;;) {
        // Looked up again after each frame, because the helper can be destroyed while the
        // coroutine is suspended; the wait then simply ends.
        GoogleAdHelper* h = self.Get();
        if (!h || (h->initializeWithLoading && h->initializeWithGDPR)) break;
        const double now = mx::Time::RealtimeSinceStartup();
        // 4 s before the form, 30 s with it up and 3 s after it count as 7 s.
        if (!h->consent_form_showing) waited += now - last;
        // Moves on even while the form is up; otherwise the whole reading time would be added at
        // once when it closes.
        last = now;
        if (waited >= kStartLimitSeconds) {
            mx::log::Warning("[Ads] the ads or consent service did not answer within 10 s; the start goes on");
            // Gives up only the waiting: the callbacks above stay in place and can still finish
            // the start later.
            break;
        }
        co_await mx::NextFrame();
    }
}

void GoogleAdHelper::RequestRewardVideo(std::function<void(bool)> callback) {
    if (admobRewardedAd) admobRewardedAd->RequestAd(std::move(callback), "");
}

bool GoogleAdHelper::ShowRewardVideo(std::function<void(bool)> callback) {
    // False also covers the time before the wrappers exist; the callback is then not taken.
    return admobRewardedAd && admobRewardedAd->ShowAd(std::move(callback));
}

void GoogleAdHelper::DestroyRewardVideo() {
    if (admobRewardedAd) admobRewardedAd->DestoryAd();
}

bool GoogleAdHelper::IsInterstitialCanShowAd() const {
    return admobInterstitialAd && admobInterstitialAd->CanShowAd();
}

void GoogleAdHelper::RequestInterstitialAd(std::function<void(bool)> callback, std::string string_id) {
    if (admobInterstitialAd) admobInterstitialAd->RequestAd(std::move(callback), std::move(string_id));
}

bool GoogleAdHelper::ShowInterstitialAd(std::function<void()> callback) {
    if (!admobInterstitialAd) return false;
    mx::Weak<GoogleAdHelper> self = this;
    // The result passed in is ignored, so the caller's callback runs whether or not the ad went
    // well.
    const bool started = admobInterstitialAd->ShowAd([self, callback = std::move(callback)](bool) {
        if (callback) callback();
        // Checked after the callback, which may itself have destroyed the helper. The showing flag
        // is cleared only after the configured pause: a value of "30" keeps it set for 30 more
        // seconds of game time, a missing one reads as 0.
        if (GoogleAdHelper* h = self.Get())
            h->DelayDo(FirebaseHelper::GetFloatValue("interstitialAdIntervals"), [self] {
                if (GoogleAdHelper* g = self.Get()) g->interstitial_showing = false;
            });
    });
    if (!started) return false;
    interstitial_showing = true;
    return true;
}

void GoogleAdHelper::DestroyInterstitialAd() {
    if (admobInterstitialAd) admobInterstitialAd->DestoryAd();
}

void GoogleAdHelper::ShowBanner() {
    // A banner has no separate show step here: the request is all the helper asks for.
    if (admobBannerAd) admobBannerAd->RequestAd(nullptr, "");
}

void GoogleAdHelper::DestroyBanner() {
    if (admobBannerAd) admobBannerAd->DestoryAd();
}

bool GoogleAdHelper::IsAppOpenAdCanShowAd() const {
    return admobOpenAppAd && admobOpenAppAd->CanShowAd();
}

void GoogleAdHelper::RequestAppOpenAd(std::function<void(bool)> callback) {
    if (admobOpenAppAd) admobOpenAppAd->RequestAd(std::move(callback), "");
}

void GoogleAdHelper::ShowAppOpenAd() {
    if (!admobOpenAppAd) return;
    mx::Weak<GoogleAdHelper> self = this;
    // Works like the interstitial, with its own flag and its own configured pause, but with no
    // caller to inform.
    const bool started = admobOpenAppAd->ShowAd([self](bool) {
        if (GoogleAdHelper* h = self.Get())
            h->DelayDo(FirebaseHelper::GetFloatValue("openAdWithIntervals"), [self] {
                if (GoogleAdHelper* g = self.Get()) g->openAd_showing = false;
            });
    });
    // A show that did not start leaves the flag untouched, since no closing callback could be
    // relied on to clear it.
    if (started) openAd_showing = true;
}

void GoogleAdHelper::DestroyAppOpenAd() {
    if (admobOpenAppAd) admobOpenAppAd->DestoryAd();
}

void GoogleAdHelper::OpenPrivacyUrl() {
    mx::platform::Services::Urls().OpenUrl(PlatformHelper::ReadConfig("privacy_url"));
}

void GoogleAdHelper::ShowPrivacyOptionsForm() {
    // Until the consent flow has ended, the privacy page opens in place of the form.
    if (!initializeWithGDPR) {
        OpenPrivacyUrl();
        return;
    }
    mx::Weak<GoogleAdHelper> self = this;
    mx::platform::Services::Ads().ShowPrivacyOptionsForm([self](mx::platform::ConsentError error) {
        // When the form worked there is nothing more to do; an error falls back to the same
        // privacy page, so the player's tap still leads somewhere.
        if (!error) return;
        if (GoogleAdHelper* h = self.Get()) h->OpenPrivacyUrl();
    });
}
