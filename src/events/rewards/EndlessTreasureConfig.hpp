#pragma once
// The endless treasure table: round length, unlock, the collect points that give the
// round's fish, the chain of items (index 1, 2, 3, ... in order) and the fish list.

#include <string>
#include <vector>

class EndlessTreasureItemConfig {
public:
    int index = 0;  // 1-based position in the chain
    int type = 0;   // 1 coins, 2 shells, 3 collect points
    int booster_number = 0;
    bool advertisement = false;  // claiming needs a completed rewarded video
    float cooling_time = 0;      // minutes after the previous claim; 0 = none
};

class EndlessTreasureConfig {
public:
    int duration_days = 0;
    int play_level = 0;
    int collect_number = 0;
    std::vector<EndlessTreasureItemConfig> endless_treasure_configs;
    std::vector<std::string> string_fishes;
    std::string string_fish;  // the current round's fish

    void RandomFish(int round_number);
};
