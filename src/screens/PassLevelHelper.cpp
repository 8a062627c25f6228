#include "screens/PassLevelHelper.hpp"

#include "app/GameData.hpp"
#include "engine/Log.hpp"

void PassLevelHelper::AppendNoTransformCoins(BaseScene* /*base_scene*/, mx::Vec3 start_position,
                                             mx::Vec3 limit_position, int booster_coins,
                                             int reward_multiple) {
    const long long amount = static_cast<long long>(booster_coins) * reward_multiple;
    mx::log::Infof("[PassLevel] {} coins x{} from ({}, {}) to ({}, {})", booster_coins, reward_multiple,
                   start_position.x, start_position.y, limit_position.x, limit_position.y);
    if (amount <= 0) return;
    auto& lines = GameData::Get().booster_configs;
    for (BoosterConfig& line : lines) {
        if (line.booster != "booster_coins") continue;
        const long long sum = static_cast<long long>(line.number) + amount;
        line.number = sum > 2147483647LL ? 2147483647 : static_cast<int>(sum);
        return;
    }
    lines.push_back({"booster_coins", amount > 2147483647LL ? 2147483647 : static_cast<int>(amount)});
}
