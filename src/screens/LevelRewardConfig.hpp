#pragma once
// One entry of the level-reward track: what the shown level play_level pays. The
// aquarium and decoration entries point into the catalogue's static lists, which live
// for the whole run.

#include <string>

#include "aquarium/AquariumConfig.hpp"
#include "aquarium/DecorationConfig.hpp"

class LevelRewardConfig {
public:
    int play_level = 0;  // shown level (player_level + 1)
    int booster_coins = 0;
    std::string box_id;  // chest id; "" = no chest
    const DecorationConfig* decoration_config = nullptr;
    const AquariumConfig* aquarium_config = nullptr;

    bool IsSpecialReward() const {
        return !box_id.empty() || decoration_config != nullptr || aquarium_config != nullptr;
    }
};
