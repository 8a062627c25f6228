/*
 * Keeps the named input locks as a list without duplicates and runs the three countdowns down
 * together.
 */
#include "board/core/DisableSystem.hpp"

#include <algorithm>

namespace board {

void DisableSystem::Disable(std::string_view guid) {
    if (!Holds(guid)) disable_hand_guids.emplace_back(guid);
}

void DisableSystem::Release(std::string_view guid) {
    auto it = std::find(disable_hand_guids.begin(), disable_hand_guids.end(), guid);
    // One erase is enough, since Disable never adds a name twice.
    if (it != disable_hand_guids.end()) disable_hand_guids.erase(it);
}

bool DisableSystem::Holds(std::string_view guid) const {
    return std::find(disable_hand_guids.begin(), disable_hand_guids.end(), guid) != disable_hand_guids.end();
}

void DisableSystem::Tick(double dt) {
    if (dt <= 0) return;
    // Stops at zero: 0.02 s left and a 0.05 s frame give 0.
    auto down = [dt](double& t) { t = std::max(t - dt, 0.0); };
    down(disable_drag_duration);
    down(disable_undo_duration);
    down(disable_hand_duration);
}

}  // namespace board
