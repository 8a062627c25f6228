#pragma once
// A picture help screen: when it starts, its parts pop in as HelpPagesReveal shows them;
// the close button, once it answers, closes the screen with the colour fade.

#include <functional>

#include "framework/BaseScene.hpp"

class TutorialScene : public BaseScene {
public:
    // Run after the screen closes.
    std::function<void()> close_action;

    void Start() override;

private:
    void Close();
    bool closing_ = false;
};
