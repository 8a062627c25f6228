#include "screens/PassLevelHelper.hpp"

#include "engine/Log.hpp"
#include "screens/BoosterHelper.hpp"

void PassLevelHelper::AppendNoTransformCoins(BaseScene* /*base_scene*/, mx::Vec3 start_position,
                                             mx::Vec3 limit_position, int booster_coins,
                                             int reward_multiple) {
    const long long amount = static_cast<long long>(booster_coins) * reward_multiple;
    mx::log::Infof("[PassLevel] {} coins x{} from ({}, {}) to ({}, {})", booster_coins, reward_multiple,
                   start_position.x, start_position.y, limit_position.x, limit_position.y);
    if (amount <= 0) return;
    BoosterHelper::RecordBooster(BoosterHelper::kCoins, booster_coins, reward_multiple, true);
}

void PassLevelHelper::AppendBoosterConfigs(const std::vector<BoosterConfig>& booster_configs, int multiple) {
    const std::vector<BoosterConfig> lines = booster_configs;
    for (const BoosterConfig& line : lines) {
        if (line.number <= 0) continue;
        mx::log::Infof("[PassLevel] {} x{} x{} credited; its icons fly to the hub", line.booster, line.number,
                       multiple);
        BoosterHelper::RecordBooster(&line, multiple, true);
    }
}
