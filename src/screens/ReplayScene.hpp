#pragma once
// The replay offer after giving a deal up: the same deal again, or a new one (the cancel
// button). It does not close itself for either: the next deal replaces the whole stack.
// Its title close button only closes it. Each choice runs once.

#include <functional>
#include <string_view>

#include "framework/BaseScene.hpp"

class ReplayScene : public BaseScene {
public:
    static constexpr std::string_view kClosePath = "main_canvas/root/title_background/close_button";
    static constexpr std::string_view kReplayPath = "main_canvas/root/replay_button";
    static constexpr std::string_view kCancelPath = "main_canvas/root/cancel_button";

    // First the cancel action (a new deal), then the replay action (the same deal).
    void StartReplay(std::function<void()> cancel, std::function<void()> replay);

private:
    bool chosen_ = false;
};
