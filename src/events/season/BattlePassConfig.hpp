#pragma once
// The battle pass table, read once at start-up: round length and thresholds, the two
// big rewards bought with collect points, and the tiers (tier n is shown as level n + 1).

#include <string>
#include <vector>

#include "app/BoosterConfig.hpp"

class BattlePassRewardConfig {
public:
    std::vector<BoosterConfig> booster_configs;  // coins when above 0, then shells when above 0
    int reward_collect = 0;                      // collect points paid with the reward
    std::string string_fish;                     // fish shown with the reward; from the round's items

    static BattlePassRewardConfig FromNumbers(int coins, int shells, int collect);
};

class BattlePassItemConfig {
public:
    int total_number = 0;  // points that complete the tier
    BattlePassRewardConfig normal_rewards;
    BattlePassRewardConfig video_rewards;
};

class BattlePassBigRewardConfig {
public:
    std::vector<std::string> string_fishes;
    int terms_of_exchange = 0;  // collect points that buy it
    std::vector<BoosterConfig> booster_configs;
    std::string string_fish;  // the fish of the current round

    // Each round offers the next fish of the list, cycling.
    void RandomFish(int round_number);
};

class BattlePassConfig {
public:
    int duration_days = 0;
    int play_level = 0;     // won deals that unlock the event
    int next_level = 0;     // won deals after a renewal before the new round counts
    int warm_up_level = 0;  // won deals from which the locked button shows
    std::vector<BattlePassItemConfig> battle_pass_configs;
    std::vector<BattlePassBigRewardConfig> big_rewards_configs;
};
