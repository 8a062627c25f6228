/*
 * Starts the next puzzle round by clearing the last one's progress; puzzle_start stays.
 */
#include "events/season/PuzzleData.hpp"

void PuzzleData::NextRound(std::int64_t next_ticks) {
    limit_ticks = next_ticks;
    play_tutorial = false;
    reward_index = 0;
    ++round_number;
    reward_numbers.clear();
    next_reward_numbers.clear();
}
