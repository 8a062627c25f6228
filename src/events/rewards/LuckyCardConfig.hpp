#pragma once
// The lucky card table ("Assets/Builds/lucky_card/lucky_card_config.csv"): the event's
// fixed window in local time, the unlock, the card kinds of a 25-card stage and the
// super reward of each of the four stages.

#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.hpp"
#include "events/rewards/LuckyCardData.hpp"

class LuckyCardSuperItemConfig {
public:
    int booster_coins = 0;
    int booster_shell = 0;
    std::vector<std::string> string_fishes;
    std::optional<std::string> string_fish;  // chosen by RandomFish; none until then

    void RandomFish(int round_number);
};

class LuckyCardConfig {
public:
    mx::DateTime start_time;  // the event starts after this moment
    mx::DateTime limit_time;  // and ends at this one; its ticks identify the event
    std::optional<std::vector<LuckyCardItemConfig>> lucky_card_configs;
    std::optional<std::vector<LuckyCardSuperItemConfig>> lucky_card_super_configs;
    int play_level = 0;
};
