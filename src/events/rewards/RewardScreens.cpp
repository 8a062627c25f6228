/*
 * Pairs each change to the hub with its undo, which runs from the popup's closed event; a null
 * popup, or a device with system_available set, changes nothing.
 */
#include "events/rewards/RewardScreens.hpp"

#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "framework/BaseScene.hpp"

void RewardScreens::CoverHub(BaseScene* screen) {
    if (!screen || SystemInfoHelper::system_available) return;
    SystemInfoHelper::UpdateBackground(1);
    MyAquariumHelper::UpdateVisable(false);
    screen->AddListener(std::string(BaseScene::_Closed), [](BaseScene*) {
        MyAquariumHelper::UpdateVisable(true);
        SystemInfoHelper::RevertBackground();
    });
}
