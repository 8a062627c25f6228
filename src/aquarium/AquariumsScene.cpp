#include "aquarium/AquariumsScene.hpp"

#include "events/Placeholder.hpp"

void AquariumsScene::StartAquariums(const std::string& string_aquarium, std::function<void()> close_action) {
    (void)string_aquarium;
    (void)close_action;
    Placeholder::WarnOnce("AquariumsScene::StartAquariums");
}
