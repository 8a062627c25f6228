#pragma once
// One fish of the catalogue, a row of "marivexes.csv", in table order. Scales and
// speeds are factors of the fish's template; styles are rarity (1 common .. 3 rare).

#include <string>

class FishConfig {
public:
    std::string string_fish;  // id, also the stem of its bundle and template names
    float view_scale = 0;     // scale as a picture on screens
    float normal_scale = 0;   // base scale swimming in the aquarium
    float speed_duration = 0;
    float animation_scale = 0;
    int fish_style = 0;
    std::string string_aquarium;
    bool isSpecial = false;  // shell-store fish, not counted in collection progress
    int shell_buy_price = 0;
    bool shell_buy_unlock = false;  // on sale in the shell store from the start
};
