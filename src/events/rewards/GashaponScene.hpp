#pragma once
// The capsule machine screen. Until that screen arrives its start is a placeholder line.

#include <functional>

#include "framework/BaseScene.hpp"

class GashaponScene : public BaseScene {
public:
    void StartGashapon(std::function<void()> close_action);
};
