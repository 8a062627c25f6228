/*
 * Loads, shows and drops a single full-screen ad. ShowAd stores the caller's callback, and both
 * the ad's close and a 1 s timer lead to Complete, which empties the list as it runs. Callbacks
 * that outlive the wrapper are stopped by the expired alive_ token.
 */
#include "services/AdmobFullScreenAd.hpp"

#include "platform/Services.hpp"

AdmobFullScreenAd::AdmobFullScreenAd(mx::platform::AdFormat format, std::string default_key,
                                     bool destroy_on_close, Delay delay)
    : format_(format),
      default_key_(std::move(default_key)),
      destroy_on_close_(destroy_on_close),
      delay_(std::move(delay)) {}

AdmobFullScreenAd::~AdmobFullScreenAd() {
    DestoryAd();
}

void AdmobFullScreenAd::RequestAd(CallBack call_back, std::string string_id) {
    DestoryAd();
    std::weak_ptr<int> alive = alive_;
    mx::platform::Services::Ads().Load(
        format_, UnitId(string_id, default_key_),
        [this, alive, call_back = std::move(call_back)](std::shared_ptr<mx::platform::FullScreenAd> ad) {
            if (alive.expired()) return;
            // An ad loaded by an overlapping request is dropped: the last answer is kept.
            DestoryAd();
            ad_ = std::move(ad);
            if (call_back) call_back(static_cast<bool>(ad_));
        });
}

bool AdmobFullScreenAd::CanShowAd() {
    return ad_ && ad_->CanShow();
}

void AdmobFullScreenAd::DestoryAd() {
    if (ad_) ad_->Destroy();
    ad_.reset();
}

bool AdmobFullScreenAd::ShowAd(CallBack call_back) {
    if (!CanShowAd()) return false;
    close_listeners_.clear();
    if (call_back) close_listeners_.push_back([call_back] { call_back(true); });
    // Ties the close and the timer to this show. If show 2 starts 0.5 s after show 1, the timer of
    // show 1 still fires but finds 1 against 2 and leaves the new listeners alone.
    const int generation = ++show_generation_;
    std::weak_ptr<int> alive = alive_;
    auto complete = [this, alive, generation] {
        if (alive.expired() || generation != show_generation_) return;
        Complete();
    };
    // A second owner keeps the ad alive through Show, even if the close handler resets ad_.
    std::shared_ptr<mx::platform::FullScreenAd> shown = ad_;
    const bool started = shown->Show(nullptr, [this, alive, generation, complete] {
        if (alive.expired() || generation != show_generation_) return;
        if (destroy_on_close_) DestoryAd();
        complete();
    });
    if (!started) {
        // A show that did not start reports through the return value alone; its callback is
        // dropped.
        close_listeners_.clear();
        return false;
    }
    if (delay_) delay_(1.0, complete);
    return true;
}

void AdmobFullScreenAd::Complete() {
    // Listeners go before they run: the completion is raised once, by the first of close and timer.
    auto listeners = std::move(close_listeners_);
    close_listeners_.clear();
    for (auto& l : listeners) l();
}
