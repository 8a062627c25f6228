/*
 * Starts the record's next round: progress and cool-down are cleared, endless_treasure_start is
 * left alone.
 */
#include "events/rewards/EndlessTreasureData.hpp"

void EndlessTreasureData::NextRound(std::int64_t end_ticks) {
    limit_ticks = end_ticks;
    play_tutorial = false;
    reward_index = 0;
    select_number = 0;
    ++round_number;
    time_string = 0;
}
