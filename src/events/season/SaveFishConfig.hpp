#pragma once
// The save-the-fish table, read once at start-up: the round grid (days), the round and
// extension lengths (hours), the extension price, the unlock, and per round the target
// of won deals and the fish to free (entry round modulo the list's length).

#include <string>
#include <vector>

class SaveFishConfig {
public:
    int limit_start_time = 0;  // days at the start of each period in which a round may start
    int duration_time = 0;     // hours a round runs
    int delay_time_cost_coins = 0;
    int delay_time = 0;     // hours of an extension
    int interval_time = 0;  // days between period starts
    int open_level = 0;
    std::vector<int> win_levels;
    std::vector<std::string> fishes;
};
