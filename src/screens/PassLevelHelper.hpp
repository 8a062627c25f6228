#pragma once
// Crediting coins with flying icons. For now only the straight variant the board's
// swimming fish pays through, without its icons: it logs and credits at once. Static;
// main thread only. Positions are world positions.

#include "engine/Math.hpp"

class BaseScene;

class PassLevelHelper {
public:
    // booster_coins x reward_multiple coins to the player's "booster_coins" line, from
    // start_position towards limit_position. Nothing for an amount of 0 or less.
    static void AppendNoTransformCoins(BaseScene* base_scene, mx::Vec3 start_position,
                                       mx::Vec3 limit_position, int booster_coins, int reward_multiple);
};
