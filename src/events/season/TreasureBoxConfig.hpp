#pragma once
// One tier row of "treasure_box_config.csv" (a box: stars that fill it and its coin
// range), and the round settings of the treasure box.

#include <cstdint>

#include "events/season/IRoundConfig.hpp"

class TreasureBoxConfig {
public:
    int level_star = 0;
    int random_start_coins = 0;
    int random_limit_coins = 0;  // included
    bool specail_reward = false;
};

class TreasureBoxConfigHome : public IRoundConfig {
public:
    int duration_days = 0;
    // A round's length in ticks (100 ns).
    std::int64_t DurationTicks() const override {
        return static_cast<std::int64_t>(duration_days) * 864'000'000'000LL;
    }
};
