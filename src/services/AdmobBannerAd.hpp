#pragma once
// The banner wrapper: the first request creates and loads a bottom banner view; later
// requests show that same view again, and DestoryAd only hides it. Every failed load is
// tried again 30 s (game time) later, for as long as the view is there.

#include <memory>

#include "platform/AdService.hpp"
#include "services/AdmobAdBase.hpp"

class AdmobBannerAd : public AdmobAdBase {
public:
    static constexpr double kReloadSeconds = 30;

    explicit AdmobBannerAd(Delay delay = {}) : delay_(std::move(delay)) {}

    void RequestAd(CallBack call_back, std::string string_id) override;
    bool CanShowAd() override { return static_cast<bool>(bannerView); }
    void DestoryAd() override;
    bool ShowAd(CallBack /*call_back*/) override { return false; }
    float GetHeightInPixels() override { return bannerView ? bannerView->HeightInPixels() : 0; }

    std::shared_ptr<mx::platform::BannerView> bannerView;

private:
    Delay delay_;
};
