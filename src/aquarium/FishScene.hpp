#pragma once
// The fish collection book. Until that screen arrives its start is a placeholder line.

#include <functional>

#include "framework/BaseScene.hpp"

class FishScene : public BaseScene {
public:
    void StartFish(std::function<void()> close_action);
};
