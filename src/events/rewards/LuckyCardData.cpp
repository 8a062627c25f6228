/*
 * Clears the round's two card lists for a new stage or cycle; NextRound and RefreshCard also zero
 * reward_index, which ResetCard keeps.
 */
#include "events/rewards/LuckyCardData.hpp"

void LuckyCardData::NextRound(std::int64_t end_ticks) {
    limit_ticks = end_ticks;
    play_tutorial = false;
    reward_index = 0;
    ++round_number;
    flipping_reward.clear();
    all_reward.clear();
}

void LuckyCardData::ResetCard() {
    flipping_reward.clear();
    all_reward.clear();
}

void LuckyCardData::RefreshCard() {
    flipping_reward.clear();
    all_reward.clear();
    reward_index = 0;
}
