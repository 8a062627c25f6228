#pragma once
// One aquarium of the catalogue, a row of "aquarium_configs.csv", in table order; the
// first row is the starting aquarium. Levels are shown levels (player_level + 1).

#include <string>

#include "aquarium/MultiLanguage.hpp"

class AquariumConfig : public MultiLanguage {
public:
    std::string string_aquarium;  // also the stem of its bundle names
    int unlock_level = 0;         // open when player_level + 1 >= unlock_level
    int total_number = 0;         // tank capacity in fish copies
    int fishing_price = 0;        // read, used by no rule
    std::string start_version;    // lowest app version that shows it; "" = any
    int gashapon_price = 0;       // coins per capsule draw here
};
