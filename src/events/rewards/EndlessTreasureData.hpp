#pragma once
// The endless treasure round (GameData.endless_treasure_data). Ticks are 100 ns since
// 0001-01-01 on the game clock. A record read back with endless_treasure_start false
// counts as missing.

#include <cstdint>

#include "framework/Serializer.hpp"

class EndlessTreasureData {
public:
    bool endless_treasure_start = false;
    std::int64_t limit_ticks = 0;
    bool play_tutorial = false;
    int reward_index = 0;   // items claimed in this round
    int select_number = 0;  // collect points gathered in this round
    int round_number = 0;
    std::int64_t time_string = 0;  // ticks of the claim that started the cool-down; 0 none

    void NextRound(std::int64_t end_ticks);

    static constexpr auto Fields() {
        using E = EndlessTreasureData;
        return std::tuple{serializer::Field{"endless_treasure_start", &E::endless_treasure_start},
                          serializer::Field{"limit_ticks", &E::limit_ticks},
                          serializer::Field{"play_tutorial", &E::play_tutorial},
                          serializer::Field{"reward_index", &E::reward_index},
                          serializer::Field{"select_number", &E::select_number},
                          serializer::Field{"round_number", &E::round_number},
                          serializer::Field{"time_string", &E::time_string}};
    }
    bool operator==(const EndlessTreasureData&) const = default;
};
