#pragma once
// The mobile ads and user-consent services as the game sees them. Four formats: a
// banner view that stays on its object, and full-screen ads (interstitial, rewarded
// video, app-open) that are loaded one at a time, shown once and destroyed. Every
// answer and notification arrives later, on the main thread (CallbackQueue); after
// Destroy nothing of that ad calls back any more.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mx::platform {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
std::string_view AdFormatName(AdFormat format);

// An error text of the consent service; nullopt means no error.
using ConsentError = std::optional<std::string>;

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    virtual const std::string& UnitId() const = 0;
    virtual bool CanShow() const = 0;
    // Starts the show; false when it cannot. on_reward runs when the player earned the
    // reward (rewarded videos only), on_closed when the ad has been closed.
    virtual bool Show(std::function<void()> on_reward, std::function<void()> on_closed) = 0;
    virtual void Destroy() = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    // Loads a fresh ad into the view; a failure calls the load-failed handler.
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual bool Loaded() const = 0;
    // 0 while nothing is loaded.
    virtual float HeightInPixels() const = 0;
    virtual void SetOnLoadFailed(std::function<void()> handler) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;

    // Before Start: whether the mediation adapters start with the service.
    virtual void SetMediationAdaptersEnabled(bool enabled) = 0;
    // done() when the service reports its start (its status is not given: it may have failed).
    virtual void Start(std::function<void()> done) = 0;
    virtual void SetAppVolume(float volume) = 0;

    virtual void RequestConsentInfoUpdate(bool under_age_of_consent,
                                          std::function<void(ConsentError)> done) = 0;
    // Shows the consent form when one is required; form_shown() when it comes on screen
    // (not at all when none is needed), done() when the step ends.
    virtual void LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> done,
                                                  std::function<void()> form_shown) = 0;
    virtual void ShowPrivacyOptionsForm(std::function<void(ConsentError)> done) = 0;

    // Loads one full-screen ad; done(nullptr) on failure.
    virtual void Load(AdFormat format, const std::string& unit_id,
                      std::function<void(std::shared_ptr<FullScreenAd>)> done) = 0;
    // A banner view at the bottom of the screen, full width; not loaded yet.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unit_id) = 0;
};

}  // namespace mx::platform
