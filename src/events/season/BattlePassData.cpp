/*
 * Turns the record over to a new round in place: progress and claims are cleared,
 * battle_pass_start stays as it was, and round_number goes up by one.
 */
#include "events/season/BattlePassData.hpp"

void BattlePassData::NextRound(std::int64_t next_ticks, int next_level) {
    reward_number = 0;
    next_reward_number = 0;
    current_show_fish_index = 0;
    collect_number = 0;
    normal_index = 0;
    round_tutorial = false;
    limit_ticks = next_ticks;
    ++round_number;
    play_level = next_level;
    video_indexs.clear();
    normal_indexs.clear();
    item_datas.clear();
}
