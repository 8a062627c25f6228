#include "screens/SettingScene.hpp"

#include "events/Placeholder.hpp"

void SettingScene::StartSetting(const SolitaireStart* solitaire_start, std::function<void()> close_action) {
    (void)solitaire_start;
    (void)close_action;
    Placeholder::WarnOnce("SettingScene::StartSetting");
}
