#include "events/rewards/GashaponScene.hpp"

#include "events/Placeholder.hpp"

void GashaponScene::StartGashapon(std::function<void()> close_action) {
    (void)close_action;
    Placeholder::WarnOnce("GashaponScene::StartGashapon");
}
