/*
 * Starts the next round in place: sets both end times, advances the number and clears the
 * per-round state, leaving save_fish_start alone.
 */
#include "events/season/SaveFishData.hpp"

void SaveFishData::NextRound(std::int64_t next_ticks, std::int64_t real_time) {
    limit_ticks = next_ticks;
    real_end_ticks = real_time;
    ++round_number;
    play_tutorial = false;
    collect_count = 0;
    show_collect_count = 0;
    completed = false;
    delay_tutorial = false;
    delayed = false;
}
