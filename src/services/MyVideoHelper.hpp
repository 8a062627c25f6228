#pragma once
// The hub's free-coins video offer. Until that service arrives the hub's button only
// answers with a placeholder line, and its queued readiness check opens nothing.

class MyVideoHelper {
public:
    static constexpr const char* kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/left_layouts/btn_reward_video";

    static void AppendRewardVideoStack();
};
