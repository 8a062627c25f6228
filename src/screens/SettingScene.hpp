#pragma once
// The settings screen. Until that feature arrives its start is a placeholder line.

#include <functional>

#include "board/core/SolitaireStart.hpp"
#include "framework/BaseScene.hpp"

class SettingScene : public BaseScene {
public:
    // solitaire_start: the running deal, null from the hub.
    void StartSetting(const SolitaireStart* solitaire_start, std::function<void()> close_action);
};
