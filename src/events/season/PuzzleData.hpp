#pragma once
// The puzzle event's rounds (GameData.puzzle_data). A new record has round_number -1, so
// its first NextRound starts round 0; a record read with a missing key has 0 instead.

#include <cstdint>
#include <vector>

#include "framework/Serializer.hpp"

class PuzzleData {
public:
    bool puzzle_start = false;
    std::int64_t limit_ticks = 0;  // end of the current (or last) round
    bool play_tutorial = false;
    int reward_index = 0;  // milestone rows paid in this round
    int round_number = -1;
    std::vector<int> reward_numbers;       // pieces shown
    std::vector<int> next_reward_numbers;  // pieces won, not yet shown

    void NextRound(std::int64_t next_ticks);

    static constexpr auto Fields() {
        using P = PuzzleData;
        return std::tuple{serializer::Field{"puzzle_start", &P::puzzle_start},
                          serializer::Field{"limit_ticks", &P::limit_ticks},
                          serializer::Field{"play_tutorial", &P::play_tutorial},
                          serializer::Field{"reward_index", &P::reward_index},
                          serializer::Field{"round_number", &P::round_number},
                          serializer::Field{"reward_numbers", &P::reward_numbers},
                          serializer::Field{"next_reward_numbers", &P::next_reward_numbers}};
    }
    bool operator==(const PuzzleData&) const = default;
};
