#pragma once
// One entry of the level-reward track: what the shown level play_level pays, with a copy
// of the decoration or aquarium it unlocks (so a re-read catalogue leaves nothing dangling).

#include <optional>
#include <string>

#include "aquarium/AquariumConfig.hpp"
#include "aquarium/DecorationConfig.hpp"

class LevelRewardConfig {
public:
    int play_level = 0;  // shown level (player_level + 1)
    int booster_coins = 0;
    std::string box_id;  // chest id; "" = no chest
    std::optional<DecorationConfig> decoration_config;
    std::optional<AquariumConfig> aquarium_config;

    bool IsSpecialReward() const {
        return !box_id.empty() || decoration_config.has_value() || aquarium_config.has_value();
    }
};
