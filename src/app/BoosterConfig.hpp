#pragma once
// One reward or cost line: a booster id ("booster_coins", "booster_shell" or an item id)
// and how many. Saved inside the player record and used by nearly every table.

#include <string>

#include "framework/Serializer.hpp"

class BoosterConfig {
public:
    std::string booster;
    int number = 0;

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"booster", &BoosterConfig::booster},
                          serializer::Field{"number", &BoosterConfig::number}};
    }
    bool operator==(const BoosterConfig&) const = default;
};
