#pragma once
// The reward dialog: a booster amount that a rewarded video doubles. Its buttons wake once
// the opening sequence is over and sleep again once the video has paid; it answers once,
// with the amount to credit (the amount, or twice it after a watched video).

#include <functional>
#include <string_view>

#include "framework/BaseScene.hpp"

class RewardScene : public BaseScene {
public:
    static constexpr std::string_view kRewardsPath = "main_canvas/root/booster_rewards";
    static constexpr std::string_view kRotationPath = "main_canvas/root/booster_rewards/booster_rotation";
    static constexpr std::string_view kNumberPath = "main_canvas/root/booster_rewards/booster_rotation/number";
    static constexpr std::string_view kTitlePath = "main_canvas/root/title_label";
    static constexpr std::string_view kWatchPath = "main_canvas/root/watch_button";
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";
    static constexpr std::string_view kEffect = "puzzle_effect.prefab";
    static constexpr float kDrop = 80;

    void StartReward(int booster_number, std::function<void(int)> answer);

private:
    void BindButtons();
    void Answer(int number);
    void OnWatch();

    int booster_number_ = 0;
    std::function<void(int)> answer_;
    bool answered_ = false;
    bool paid_ = false;
};
