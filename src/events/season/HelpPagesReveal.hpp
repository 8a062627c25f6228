#pragma once
// The picture help pages' reveal, shared by every feature's three-page help: "tutorial_1",
// "next_1", "tutorial_2", "next_2", "tutorial_3" and the close button (all under
// "main_canvas/root") start at scale 0 and pop to 1 one after another, each in 0.25 s and
// 0.15 s after the one before; the close button answers only once it is on its way in,
// and then only once (its action gets the first tap; a missing part is skipped). Run the
// routine on the help screen: it ends with the screen.

#include <array>
#include <functional>
#include <string_view>

#include "engine/Routine.hpp"

class BaseScene;

class HelpPagesReveal {
public:
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kStagger = 0.15f;
    static constexpr std::string_view kClosePath = "main_canvas/root/close_button";
    static constexpr std::array<std::string_view, 6> kParts{"tutorial_1", "next_1",     "tutorial_2",
                                                            "next_2",     "tutorial_3", "close_button"};

    static mx::Routine Run(BaseScene* help_screen, std::function<void()> close);
};
