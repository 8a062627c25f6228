#include "screens/LevelRewardHelper.hpp"

#include "events/Placeholder.hpp"

void LevelRewardHelper::StartInitialized(const AquariumConfig& aquarium_config) {
    level_reward_configs.clear();
    LevelRewardConfig entry;
    entry.play_level = aquarium_config.unlock_level;
    entry.aquarium_config = aquarium_config;
    level_reward_configs.push_back(entry);
}

void LevelRewardHelper::StartInitialized(const std::vector<DecorationConfig>& decoration_configs) {
    for (const DecorationConfig& decoration : decoration_configs) {
        LevelRewardConfig entry;
        entry.play_level = decoration.unlock_level;
        entry.decoration_config = decoration;
        level_reward_configs.push_back(entry);
    }
}

mx::Routine LevelRewardHelper::StartInitialized() {
    Placeholder::WarnOnce("LevelRewardHelper::StartInitialized");
    co_return;
}
