/*
 * Keeps one banner view for the wrapper's life, shown and hidden rather than rebuilt, with its own
 * retry after a failed load.
 */
#include "services/AdmobBannerAd.hpp"

#include "engine/Log.hpp"
#include "platform/Services.hpp"

void AdmobBannerAd::RequestAd(CallBack /*call_back*/, std::string string_id) {
    if (bannerView) {
        bannerView->Show();
        return;
    }
    bannerView = mx::platform::Services::Ads().CreateBanner(UnitId(string_id, "bannerView"));
    if (!bannerView) return;
    // The view stores this callback, so a shared pointer in it would keep the view alive forever.
    std::weak_ptr<mx::platform::BannerView> weak = bannerView;
    Delay delay = delay_;
    bannerView->SetOnLoadFailed([weak, delay] {
        mx::log::Infof("[Ads] the banner did not load; it is tried again in {} s", kReloadSeconds);
        if (!delay) return;
        delay(kReloadSeconds, [weak] {
            if (auto view = weak.lock()) view->Load();
        });
    });
    bannerView->Load();
}

void AdmobBannerAd::DestoryAd() {
    if (bannerView) bannerView->Hide();
}
