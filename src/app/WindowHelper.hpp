#pragma once
// The screen-aspect guard: for the rest of the run, at the end of every frame, it covers
// the game with "support_scene" on the front layer while the screen's long side is at
// least 2.5 times its short side, and removes the cover once the ratio is acceptable. A
// cover that something else took away (a restart's navigation on the front layer) is
// put back at the next check. One node "WindowHelper"; main thread only.

#include <string_view>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "framework/DelayBehaviour.hpp"

class WindowHelper : public DelayBehaviour {
public:
    static constexpr std::string_view kNodeName = "WindowHelper";
    static constexpr std::string_view kSupportScene = "support_scene";
    static constexpr float kMaxRatio = 2.5f;

    mx::Vec2 screen_size;        // the last size seen, pixels; 0 x 0 at first
    bool screen_support = true;  // the screen is acceptable

    // Makes the guard unless one exists.
    static void StartWindowHelper();
    // ratio = long side / short side < 2.5; a side of 0 or less counts as acceptable.
    static bool Acceptable(float width, float height);

    void Start() override;
    // One check against this screen size (the guard's routine calls it with the app's).
    void Check(mx::Vec2 size);

private:
    mx::Routine Guard();
    static bool CoverOpen();
};
