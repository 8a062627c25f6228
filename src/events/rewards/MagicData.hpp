#pragma once
// Magic-card charges (GameData.magic_data; absent until the hub first draws the feature).

#include <cstdint>

#include "framework/Serializer.hpp"

class MagicData {
public:
    int number = 0;              // charges held
    std::int64_t last_time = 0;  // ticks the next recharge is timed from; 0 unset

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"number", &MagicData::number},
                          serializer::Field{"last_time", &MagicData::last_time}};
    }
    bool operator==(const MagicData&) const = default;
};
