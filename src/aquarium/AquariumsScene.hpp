#pragma once
// The aquarium chooser. Until that screen arrives its start is a placeholder line.

#include <functional>
#include <string>

#include "framework/BaseScene.hpp"

class AquariumsScene : public BaseScene {
public:
    void StartAquariums(const std::string& string_aquarium, std::function<void()> close_action);
};
