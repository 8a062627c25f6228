#pragma once
// The only object that talks to the ads and consent services: starts both, owns one
// wrapper per format once the ads service has started, keeps the pause flags of the
// full-screen formats shown unasked (interstitial, app-open), and offers plain
// readiness, request, show and destroy operations. No pacing decision is made here
// (MyAdHelper does that). Every operation on an absent wrapper does nothing; queries
// then answer false or 0 and a request's callback is never called. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"
#include "framework/SingletonBehaviour.hpp"
#include "services/AdmobBannerAd.hpp"
#include "services/AdmobFullScreenAd.hpp"
#include "services/AdmobRewardedAd.hpp"

class GoogleAdHelper : public SingletonBehaviour<GoogleAdHelper> {
public:
    static constexpr std::string_view TypeName = "GoogleAdHelper";
    // Longest wait for the two services at start-up, real seconds, not counting the time
    // a consent form is on screen (the player reads it; the game may start under it).
    static constexpr double kStartLimitSeconds = 10;

    std::unique_ptr<AdmobBannerAd> admobBannerAd;
    std::unique_ptr<AdmobInterstitialAd> admobInterstitialAd;
    std::unique_ptr<AdmobRewardedAd> admobRewardedAd;
    std::unique_ptr<AdmobOpenAppAd> admobOpenAppAd;  // only on a device of more than 3072 MB
    bool interstitial_showing = false;
    bool openAd_showing = false;
    bool initializeWithGDPR = false;
    bool initializeWithLoading = false;
    bool consent_form_showing = false;  // the consent step's form is on screen

    // Starts both services; ends when both are ready, or after kStartLimitSeconds.
    mx::Routine StartInitialized();

    bool IsVideoAdReady() const { return static_cast<bool>(admobRewardedAd); }
    void RequestRewardVideo(std::function<void(bool)> callback);
    bool ShowRewardVideo(std::function<void(bool)> callback);
    void DestroyRewardVideo();

    bool IsInterstitialReady() const { return admobInterstitialAd && !interstitial_showing; }
    bool IsInterstitialCanShowAd() const;
    // An empty string_id means "interstitial".
    void RequestInterstitialAd(std::function<void(bool)> callback, std::string string_id = {});
    bool ShowInterstitialAd(std::function<void()> callback);
    void DestroyInterstitialAd();

    bool IsBannerReady() const { return admobBannerAd && admobBannerAd->bannerView; }
    void ShowBanner();
    void DestroyBanner();
    float GetHeightInPixels() const { return admobBannerAd ? admobBannerAd->GetHeightInPixels() : 0; }

    bool IsAppOpenAdReady() const { return admobOpenAppAd && !openAd_showing; }
    bool IsAppOpenAdCanShowAd() const;
    void RequestAppOpenAd(std::function<void(bool)> callback);
    void ShowAppOpenAd();
    void DestroyAppOpenAd();

    void ShowPrivacyOptionsForm();

    // The memory thresholds of the start (MB): mediation adapters start above the first,
    // the app-open wrapper exists above the second.
    static constexpr int kMediationMemoryMb = 1124;
    static constexpr int kAppOpenMemoryMb = 3072;

private:
    AdmobAdBase::Delay MakeDelay();
    void CreateWrappers();
    void OpenPrivacyUrl();
};
