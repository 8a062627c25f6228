#pragma once
// The rewarded-video wrapper: loads one video at a time and, 0.2 s after the video has
// closed, reports whether the reward was earned during that show. The video stays after
// it closed; the next request destroys it.

#include <memory>
#include <vector>

#include "platform/AdService.hpp"
#include "services/AdmobAdBase.hpp"

class AdmobRewardedAd : public AdmobAdBase {
public:
    static constexpr float kReportSeconds = 0.2f;

    explicit AdmobRewardedAd(Delay delay) : delay_(std::move(delay)) {}
    ~AdmobRewardedAd() override;

    void RequestAd(CallBack call_back, std::string string_id) override;
    bool CanShowAd() override;
    void DestoryAd() override;
    bool ShowAd(CallBack call_back) override;

    std::shared_ptr<mx::platform::FullScreenAd> rewardBasedVideo;
    bool completed = false;  // the reward was earned during the current show

private:
    Delay delay_;
    std::vector<CallBack> video_reward_;  // listeners of the reward report
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
