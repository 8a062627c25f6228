#pragma once
// The loading screen, on the front layer while the game starts or restarts: the game icon
// and three fish slide in and the bar grows slowly (to 640 of 800 over 10 s) while work goes
// on, then completes in 0.5 s when it is done. Times are seconds of game time.

#include <functional>
#include <string_view>

#include "framework/BaseScene.hpp"

class LoadingScene : public BaseScene {
public:
    static constexpr std::string_view kIconPath = "main_canvas/root/game_icon_holder/game_icon";
    static constexpr std::string_view kFishPaths[3] = {"main_canvas/root/game_icon_holder/fish1",
                                                       "main_canvas/root/game_icon_holder/fish2",
                                                       "main_canvas/root/game_icon_holder/fish3"};
    static constexpr std::string_view kBarPath = "main_canvas/root/loading/progress";
    static constexpr std::string_view kBundleTweenId = "string_loading_bundle";
    static constexpr float kBarHeight = 50;
    static constexpr float kSlowWidth = 640;
    static constexpr float kFullWidth = 800;
    static constexpr float kSlowSeconds = 10;

    // The intro and the slow bar.
    void StartBundle();
    // Stops the slow bar where it is, completes it, then action (may be empty).
    void StartLoading(std::function<void()> action);
    // action after 1 s, the bar untouched.
    void StartTransition(std::function<void()> action);
};
