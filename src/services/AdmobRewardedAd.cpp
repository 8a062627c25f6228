/*
 * Loads and shows one rewarded video. During a show the reward callback only sets completed; the
 * close callback schedules the report, which hands that flag to the listener. The alive_ token
 * stops callbacks that arrive after the wrapper is gone.
 */
#include "services/AdmobRewardedAd.hpp"

#include "app/MyStackHelper.hpp"
#include "platform/Services.hpp"

AdmobRewardedAd::~AdmobRewardedAd() {
    DestoryAd();
}

void AdmobRewardedAd::RequestAd(CallBack call_back, std::string string_id) {
    DestoryAd();
    std::weak_ptr<int> alive = alive_;
    mx::platform::Services::Ads().Load(
        mx::platform::AdFormat::Rewarded, UnitId(string_id, "rewardedAd"),
        [this, alive, call_back = std::move(call_back)](std::shared_ptr<mx::platform::FullScreenAd> ad) {
            if (alive.expired()) return;
            DestoryAd();
            rewardBasedVideo = std::move(ad);
            if (call_back) call_back(static_cast<bool>(rewardBasedVideo));
        });
}

bool AdmobRewardedAd::CanShowAd() {
    return rewardBasedVideo && rewardBasedVideo->CanShow();
}

void AdmobRewardedAd::DestoryAd() {
    if (rewardBasedVideo) rewardBasedVideo->Destroy();
    rewardBasedVideo.reset();
}

bool AdmobRewardedAd::ShowAd(CallBack call_back) {
    if (!rewardBasedVideo) return false;
    // Cleared before each show, so a reward left from an earlier one cannot count for this one.
    completed = false;
    video_reward_.clear();
    if (!CanShowAd()) return false;
    if (call_back) video_reward_.push_back(std::move(call_back));
    std::weak_ptr<int> alive = alive_;
    return rewardBasedVideo->Show(
        [this, alive] {
            if (!alive.expired()) completed = true;
        },
        [this, alive] {
            if (alive.expired()) return;
            auto report = [this, alive] {
                if (alive.expired()) return;
                // Read at report time, not at close: with a delay given, a reward arriving 0.1 s
                // after the close still counts. Flag and list are reset before the listeners run,
                // so one of them may start another show.
                const bool earned = completed;
                auto listeners = std::move(video_reward_);
                video_reward_.clear();
                completed = false;
                for (auto& l : listeners) l(earned);
            };
            // Touches and the back key stay off until the report, so nothing behind the
            // closed video is tapped before its caller has heard the outcome.
            MyStackHelper::AppendInputBusy(kReportSeconds, nullptr);
            if (delay_) {
                delay_(kReportSeconds, report);
            } else {
                report();
            }
        });
}
