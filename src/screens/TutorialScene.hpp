#pragma once
// A picture help screen: when its screen starts, "tutorial_1", "next_1", "tutorial_2",
// "next_2", "tutorial_3" and the close button (all under "main_canvas/root") pop in one
// after another, 0.15 s apart; the close button answers once it has popped, closing the
// screen with the colour fade.

#include <functional>

#include "framework/BaseScene.hpp"

class TutorialScene : public BaseScene {
public:
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kStagger = 0.15f;

    // Run after the screen closes.
    std::function<void()> close_action;

    void Start() override;

private:
    void Close();
    bool closing_ = false;
};
