#include "services/AdmobBannerAd.hpp"

#include "platform/Services.hpp"

void AdmobBannerAd::RequestAd(CallBack /*call_back*/, std::string string_id) {
    if (bannerView) {
        bannerView->Show();
        return;
    }
    bannerView = mx::platform::Services::Ads().CreateBanner(UnitId(string_id, "bannerView"));
    if (bannerView) bannerView->Load();
}

void AdmobBannerAd::DestoryAd() {
    if (bannerView) bannerView->Hide();
}
