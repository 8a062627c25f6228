#pragma once
// The collection rewards of one aquarium, from "aquarium_collect_configs.csv", in table
// order: reward number n (from 1) is rewards[n - 1].

#include <string>
#include <vector>

struct AquariumCollectionRewardConfig {
    int unlock_count = 0;  // collected count at which the reward can be claimed
    int coin_count = 0;
    int shell_count = 0;  // paid when coin_count is not above 0
};

class AquariumCollectionConfig {
public:
    std::string string_aquarium;
    std::vector<AquariumCollectionRewardConfig> rewards;
};
