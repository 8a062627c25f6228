#pragma once
// The capsule machine's saved flags (GameData.gashapon_data). A record read back with
// start false counts as missing.

#include "framework/Serializer.hpp"

class GashaponData {
public:
    bool play_tutorial = false;
    bool start = false;

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"play_tutorial", &GashaponData::play_tutorial},
                          serializer::Field{"start", &GashaponData::start}};
    }
    bool operator==(const GashaponData&) const = default;
};
