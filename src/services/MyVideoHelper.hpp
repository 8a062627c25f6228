#pragma once
// The hub's free-coins video offer: a button beside the hub's title that plays one
// rewarded video for 25 coins. Each arrival at the hub starts hidden; once enough deals are
// won ("video_open_level"), a queued check shows and binds the button as soon as the ads
// service can offer a video. A watched video pays at once (the coins fly to the counter
// when the hub is there) and hides the button until the next arrival. Main thread only.

#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Routine.hpp"

class HomeScene;

namespace mx {
class Node;
}

class MyVideoHelper {
public:
    static constexpr const char* kHomePannel = "main_canvas/root/home_pannel";
    static constexpr const char* kButton = "default_layouts/title_layouts/left_layouts/btn_reward_video";
    static constexpr const char* kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/left_layouts/btn_reward_video";
    static constexpr int kRewardCoins = 25;
    // While the ads service cannot offer a video yet, it is asked again this often.
    static constexpr double kReadyPollSeconds = 5;

    // Hides the button; when the offer is unlocked, queues the check that brings it back.
    static void AppendRewardVideoStack();
    // Runs on the hub: shows and binds the button once a video can be offered. A newer
    // AppendRewardVideoStack ends it.
    static mx::Routine UpdateRewardVideoRunning(HomeScene* home_scene, mx::Node* btn_reward_video);
    static std::vector<BoosterConfig> Rewards() { return {{"booster_coins", kRewardCoins}}; }

    // The hub's button, or null.
    static mx::Node* FindButton(HomeScene* home_scene);

private:
    static inline int generation_ = 0;
};
