#pragma once
// One decoration, a row of "decorations_config.csv", in table order: it belongs to one
// aquarium and is unlocked, with nothing saved, from its shown level on.

#include <string>

class DecorationConfig {
public:
    std::string identifier;  // stem of its bundle, template and slot names
    std::string name;
    std::string string_aquarium;
    int unlock_level = 0;  // unlocked when player_level + 1 >= unlock_level
};
