#pragma once
// The win-streak magic cards of "magic_level_config.csv", in rising streak order, and the
// most charges a player holds.

#include <string>
#include <vector>

class MagicItemConfig {
public:
    std::string identifier;  // names the card's pictures
    int level = 0;           // streak needed
    int remove_number = 0;   // strength of the board's magic move
};

class MagicConfig {
public:
    std::vector<MagicItemConfig> magic_item_configs;
    int max_number = 0;
};
