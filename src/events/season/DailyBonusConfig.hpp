#pragma once
// The seven-day reward calendar of "daily_bonus_config.csv": the unlock and two weeks of
// rows, the first week's and the one every later week uses.

#include <optional>
#include <string>
#include <vector>

class DailyBonusRewardConfig {
public:
    int day = 0;
    int multiple = 0;  // factor on the coins through a rewarded video
    int booster_coin = 0;
    std::vector<std::string> string_fishes;  // empty for a coin day
};

class DailyBonusConfig {
public:
    int play_level = 0;
    std::optional<std::vector<DailyBonusRewardConfig>> reward_configs_first;
    std::optional<std::vector<DailyBonusRewardConfig>> reward_configs;
};
