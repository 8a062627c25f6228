#pragma once
// What the interstitial and app-open wrappers share: a new request destroys the current
// ad and the last answer is kept; a show completes exactly once, when the ad closes or
// 1 s after it began, whichever comes first (an ad whose close never arrives still
// lets its caller go on).

#include <memory>
#include <vector>

#include "platform/AdService.hpp"
#include "services/AdmobAdBase.hpp"

class AdmobFullScreenAd : public AdmobAdBase {
public:
    AdmobFullScreenAd(mx::platform::AdFormat format, std::string default_key, bool destroy_on_close,
                      Delay delay);
    ~AdmobFullScreenAd() override;

    void RequestAd(CallBack call_back, std::string string_id) override;
    bool CanShowAd() override;
    void DestoryAd() override;
    bool ShowAd(CallBack call_back) override;

    bool HasAd() const { return static_cast<bool>(ad_); }

private:
    void Complete();

    mx::platform::AdFormat format_;
    std::string default_key_;
    bool destroy_on_close_;  // an app-open ad serves one show
    Delay delay_;
    std::shared_ptr<mx::platform::FullScreenAd> ad_;
    std::vector<std::function<void()>> close_listeners_;  // the completion event
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    int show_generation_ = 0;
};

class AdmobInterstitialAd : public AdmobFullScreenAd {
public:
    explicit AdmobInterstitialAd(Delay delay)
        : AdmobFullScreenAd(mx::platform::AdFormat::Interstitial, "interstitial", false, std::move(delay)) {}
};

class AdmobOpenAppAd : public AdmobFullScreenAd {
public:
    explicit AdmobOpenAppAd(Delay delay)
        : AdmobFullScreenAd(mx::platform::AdFormat::AppOpen, "AppOpenAd", true, std::move(delay)) {}
};
