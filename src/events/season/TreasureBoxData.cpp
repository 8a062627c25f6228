/*
 * Puts the treasure box back to its first tier with no stars.
 */
#include "events/season/TreasureBoxData.hpp"

#include "app/GameData.hpp"

void TreasureBoxData::NextRound() {
    GameData& data = GameData::Get();
    data.treasure_box_reward_index = 0;
    data.treasure_box_level_star = 0;
    data.treasure_box_infinate_reward_daily_complete_number = 0;
}
