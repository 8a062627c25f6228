#pragma once
// The earn-free-reward popup: "+30" coins, a close button and a claim button that plays a
// rewarded video. A completed video opens the rewards popup with the coins (paid at its
// OK, which closes this popup too) and runs the action at once; an unfinished one leaves
// the offer open. Claim answers once while a video plays and not at all after a completed
// one, so a second tap starts no second video.

#include <functional>

#include "framework/BaseScene.hpp"

class EarnFreeRewardScene : public BaseScene {
public:
    static constexpr const char* kRoot = "main_canvas/root";

    void StartEarnFreeReward(std::function<void()> action);
    // A video is playing, or one completed.
    bool Claiming() const { return watching_ || claimed_; }

private:
    void Claim();
    void Close();

    std::function<void()> action_;
    bool watching_ = false;
    bool claimed_ = false;
};
