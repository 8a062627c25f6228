#pragma once
// Crediting rewards with flying icons. The icons come with the coin-crediting screens; for
// now both operations pay at once through BoosterHelper (counters follow) and log where
// the icons would fly. Static; main thread only. Positions are world positions.

#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Math.hpp"

class BaseScene;

class PassLevelHelper {
public:
    // booster_coins x reward_multiple coins, from start_position towards limit_position.
    // Nothing for an amount of 0 or less.
    static void AppendNoTransformCoins(BaseScene* base_scene, mx::Vec3 start_position,
                                       mx::Vec3 limit_position, int booster_coins, int reward_multiple);
    // Every line above 0, times multiple, paid in this call: a flight that is cut short
    // (the app killed, the hub gone) must not lose what it shows.
    static void AppendBoosterConfigs(const std::vector<BoosterConfig>& booster_configs, int multiple);
};
