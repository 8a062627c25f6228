#include "aquarium/FishScene.hpp"

#include "events/Placeholder.hpp"

void FishScene::StartFish(std::function<void()> close_action) {
    (void)close_action;
    Placeholder::WarnOnce("FishScene::StartFish");
}
