#pragma once
// One slot of the lucky wheel, a row of "wheel_config.csv": its prize picture, its weight
// in the draw, its coins and shells and the multiplier a rewarded video offers.

#include <string>
#include <vector>

#include "app/BoosterConfig.hpp"

class WheelConfig {
public:
    std::string string_prefab;
    int probability = 0;
    std::vector<BoosterConfig> boosters;  // {"booster_coins", n}, {"booster_shell", n}
    int multiple = 0;
};
