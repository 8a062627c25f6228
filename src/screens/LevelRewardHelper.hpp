#pragma once
// The level-reward track as the aquarium and decoration initialisers seed it: the
// aquarium one starts the list, the decoration one appends to it. The level-reward
// table's rows and the queries on the track join with the level-up screen.

#include <vector>

#include "aquarium/AquariumConfig.hpp"
#include "aquarium/DecorationConfig.hpp"
#include "engine/Routine.hpp"
#include "screens/LevelRewardConfig.hpp"

class LevelRewardHelper {
public:
    static inline std::vector<LevelRewardConfig> level_reward_configs;

    // A new track holding the aquarium's entry at its unlock level.
    static void StartInitialized(const AquariumConfig& aquarium_config);
    // One entry per decoration at its unlock level, in list order.
    static void StartInitialized(const std::vector<DecorationConfig>& decoration_configs);
    // The start-up step that reads the level-reward table; ends at once until it exists.
    static mx::Routine StartInitialized();
};
