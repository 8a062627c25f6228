/*
 * Holds the state changes and arithmetic behind a lucky card stage, without touching a screen. A
 * stage starts as the pool from BuildPool; each Flip takes one card out of that pool through Draw
 * and adds a record to the flipped cards, so the two lists keep adding up to the stage total,
 * which StageMatches checks when a saved stage is reopened. A super card's reward goes through
 * SetPending into GameData, and stays there until a caller has paid it and calls ClearPending.
 * LuckyCardProgress turns the same counts into bar widths, and its StartWidth and Flip also move
 * its own count.
 */
#include "events/rewards/LuckyCardRules.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "screens/BoosterHelper.hpp"

// Integer form of rounding two fifths of the total up: 25 gives 54 / 5 = 10, and 24 gives 52 / 5 =
// 10.
int LuckyCardRules::SuperLimit(int total) {
    // ceil(0.4f x total): 0.4 widened to double would give 11 for 25.
    return (2 * total + 4) / 5;
}

int LuckyCardRules::StageTotal(const std::vector<LuckyCardItemConfig>& rows) {
    int total = 0;
    // A negative count adds nothing, just as the copy loop in BuildPool makes no card for it, so
    // this total equals the pool's size.
    for (const LuckyCardItemConfig& row : rows) total += std::max(0, row.card_type_number);
    return total;
}

std::vector<LuckyCardItemConfig> LuckyCardRules::BuildPool(const std::vector<LuckyCardItemConfig>& rows) {
    std::vector<LuckyCardItemConfig> pool;
    pool.reserve(static_cast<std::size_t>(StageTotal(rows)));
    for (const LuckyCardItemConfig& row : rows) {
        LuckyCardItemConfig copy = row;
        copy.card_type_number = 0;
        for (int i = 0; i < row.card_type_number; ++i) pool.push_back(copy);
    }
    return pool;
}

int LuckyCardRules::Draw(const std::vector<LuckyCardItemConfig>& pool, int total, mx::RandomGenerator& random) {
    if (pool.empty()) return -1;
    // With 25 cards the limit is 10, so 10 left still bars the super card and 9 left admits it:
    // the 17th flip is the first that can draw it.
    const bool super_allowed = static_cast<int>(pool.size()) < SuperLimit(total);
    int allowed = 0;
    // This count and the walk below must apply the same test, or k could run past the last allowed
    // card.
    for (const LuckyCardItemConfig& card : pool) allowed += (super_allowed || !card.super_reward) ? 1 : 0;
    if (allowed == 0) {
        // Drawing again until a card that may come would never end.
        mx::log::Warningf("[LuckyCard] {} cards left, all super ones; one of them comes early", pool.size());
        return random.Range(0, static_cast<int>(pool.size()));
    }
    // k numbers the allowed cards only. With 25 cards of which one is super, it runs from 0 to 23,
    // and the walk skips the super card without counting it.
    int k = random.Range(0, allowed);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (!super_allowed && pool[i].super_reward) continue;
        if (k-- == 0) return static_cast<int>(i);
    }
    return -1;
}

int LuckyCardRules::RollCoins(const LuckyCardItemConfig& card) {
    // A row without a real range pays its minimum, so 0 and 0 pay nothing and an inverted range
    // never reaches the generator.
    if (card.max_booster_coins <= card.min_booster_coins) return card.min_booster_coins;
    // Range leaves its upper end out, hence the + 1: 5 to 8 asks for Range(5, 9).
    return mx::Random::Range(card.min_booster_coins, card.max_booster_coins + 1);
}

bool LuckyCardRules::StageMatches(const LuckyCardData& data, int total) {
    if (data.flipping_reward.empty() && data.all_reward.empty()) return true;
    // 10 flipped and 15 left fit a grid of 25; once the table's counts add up to 30, the same save
    // no longer fits.
    if (static_cast<int>(data.flipping_reward.size() + data.all_reward.size()) != total) return false;
    std::vector<bool> seen(static_cast<std::size_t>(std::max(0, total)), false);
    for (const LuckyCardReward& reward : data.flipping_reward) {
        // The range test must come first, because the position indexes the seen list next.
        if (reward.card_index < 0 || reward.card_index >= total) return false;
        if (seen[static_cast<std::size_t>(reward.card_index)]) return false;
        seen[static_cast<std::size_t>(reward.card_index)] = true;
    }
    return true;
}

// Coins take precedence over shells, and shells over fish, so a row with both coins and a fish
// yields no fish.
LuckyCardSuperReward LuckyCardRules::SuperReward(const LuckyCardSuperItemConfig& stage) {
    LuckyCardSuperReward reward;
    if (stage.booster_coins > 0) {
        reward.kind = LuckyCardSuperReward::Kind::Coins;
    } else if (stage.booster_shell > 0) {
        reward.kind = LuckyCardSuperReward::Kind::Shells;
    } else {
        reward.kind = LuckyCardSuperReward::Kind::Fish;
        if (stage.string_fish && !stage.string_fish->empty()) reward.fishes.push_back(*stage.string_fish);
        return reward;
    }
    // A row with coins and shells pays both.
    reward.coins = std::max(0, stage.booster_coins);
    reward.shells = std::max(0, stage.booster_shell);
    return reward;
}

LuckyCardFlip LuckyCardRules::Flip(LuckyCardData& data, int position, int total,
                                   const LuckyCardSuperItemConfig& stage, mx::RandomGenerator& random) {
    LuckyCardFlip flip;
    const int index = Draw(data.all_reward, total, random);
    // With an empty pool the result is blank and neither list has changed.
    if (index < 0) return flip;
    // The card is copied out before the erase, which shifts the later cards down onto its index.
    flip.card = data.all_reward[static_cast<std::size_t>(index)];
    data.all_reward.erase(data.all_reward.begin() + index);
    flip.reward.card_index = position;
    if (!flip.card.super_reward) {
        // The amount is rolled once and stored in the record, so a reopened screen shows the same
        // number. A normal row has to yield at least one coin or one experience, or HasSuperFace
        // would take its record for the super card.
        flip.reward.booster_coins = RollCoins(flip.card);
        flip.reward.reward_exp = flip.card.reward_exp;
        data.flipping_reward.push_back(flip.reward);
        return flip;
    }
    // The super card keeps neither coins nor experience of its own: that is how a reopened
    // screen knows its face.
    flip.super = true;
    flip.super_reward = SuperReward(stage);
    if (!flip.super_reward.fishes.empty()) flip.reward.string_fish = flip.super_reward.fishes.front();
    data.flipping_reward.push_back(flip.reward);
    return flip;
}

bool LuckyCardRules::Pending(const GameData& data) {
    // A fish list that is not empty is enough by itself; coins and shells need a stored amount
    // other than 0.
    return !data.reset_lucky_card_reward_fishes.empty() ||
           (data.reset_lucky_card_reward_coins && data.reset_lucky_card_reward_coins->number != 0) ||
           (data.reset_lucky_card_reward_shells && data.reset_lucky_card_reward_shells->number != 0);
}

void LuckyCardRules::SetPending(GameData& data, const LuckyCardSuperReward& reward) {
    // Both amounts are dropped first, so a coin reward can't leave the shells of an earlier stage
    // to be paid with it.
    data.reset_lucky_card_reward_coins.reset();
    data.reset_lucky_card_reward_shells.reset();
    if (reward.coins > 0) data.reset_lucky_card_reward_coins = BoosterConfig{BoosterHelper::kCoins, reward.coins};
    if (reward.shells > 0) data.reset_lucky_card_reward_shells = BoosterConfig{BoosterHelper::kShell, reward.shells};
    data.reset_lucky_card_reward_fishes = reward.fishes;
}

// GameData keeps no kind, so it is worked out from what is stored: fish first, then coins, then
// shells. Coins with shells come back as Coins, as SuperReward made them. With nothing pending the
// result is Shells with 0, so callers test Pending first.
LuckyCardSuperReward LuckyCardRules::PendingReward(const GameData& data) {
    LuckyCardSuperReward reward;
    reward.coins = data.reset_lucky_card_reward_coins ? std::max(0, data.reset_lucky_card_reward_coins->number) : 0;
    reward.shells =
        data.reset_lucky_card_reward_shells ? std::max(0, data.reset_lucky_card_reward_shells->number) : 0;
    reward.fishes = data.reset_lucky_card_reward_fishes;
    if (!reward.fishes.empty())
        reward.kind = LuckyCardSuperReward::Kind::Fish;
    else if (reward.coins > 0)
        reward.kind = LuckyCardSuperReward::Kind::Coins;
    else
        reward.kind = LuckyCardSuperReward::Kind::Shells;
    return reward;
}

void LuckyCardRules::ClearPending(GameData& data) {
    data.reset_lucky_card_reward_coins.reset();
    data.reset_lucky_card_reward_shells.reset();
    data.reset_lucky_card_reward_fishes.clear();
}

bool LuckyCardRules::HasSuperFace(const LuckyCardData& data) {
    return std::any_of(data.flipping_reward.begin(), data.flipping_reward.end(),
                       [](const LuckyCardReward& r) { return r.booster_coins < 1 && r.reward_exp < 1; });
}

int LuckyCardRules::ShownStage(int reward_index, bool pending) {
    return std::max(0, reward_index) + (pending ? 1 : 0);
}

int LuckyCardRules::ShownSuperRow(int reward_index) {
    // Keeps the row within 0 to 3: a reward_index of 5 still plays row 3.
    return std::clamp(reward_index, 0, 3);
}

// --- the bar ---

LuckyCardProgress LuckyCardProgress::AtStart(int total, int reward_index, int flipped, bool pending) {
    LuckyCardProgress p;
    // At least 1, since every progress value here divides by it.
    p.total = std::max(1, total);
    p.stage = flipped;
    // 10 flipped of 25 give 0.4, and in the second stage current becomes 10 + 25 = 35.
    p.stage_progress = static_cast<float>(flipped) / static_cast<float>(p.total);
    p.current = flipped + reward_index * p.total;
    if (pending) {
        // The stage just paid counts whole.
        p.current = reward_index * p.total + p.total;
        // With reward_index 1 and a reward pending, current is 50 of 100 and the bar stands at
        // half, however many cards were flipped before the super one.
        p.stage = 0;
    }
    p.total_progress = p.Recount();
    return p;
}

float LuckyCardProgress::Recount() const {
    // The whole cycle is four stages, so 35 cards of 25 a stage give 0.35.
    return static_cast<float>(current) / static_cast<float>(4 * total);
}

std::optional<float> LuckyCardProgress::StartWidth() {
    constexpr float span = LuckyCardRules::kFirstStageWidth - LuckyCardRules::kBarStart;
    if (current == 0) return 0.f;
    // Within the first stage the width grows from 30 to 202: 10 cards of 25 give 30 + 0.4 x 172 =
    // 98.8.
    if (current < total) return LuckyCardRules::kBarStart + std::clamp(stage_progress, 0.f, 1.f) * span;
    // On a stage border no offset applies: 50 cards of 100 give 405.
    if (current % total == 0) return LuckyCardRules::kBarWidth * std::clamp(total_progress, 0.f, 1.f);
    // A stage under way past the first stands three cards ahead, as its first flip put it.
    current += 3;
    total_progress = Recount();
    return LuckyCardRules::kBarWidth * std::clamp(total_progress, 0.f, 1.f);
}

std::optional<float> LuckyCardProgress::Flip(int flipped) {
    constexpr float span = LuckyCardRules::kFirstStageWidth - LuckyCardRules::kBarStart;
    const int old = current;
    current = old + 1;
    stage = flipped;
    stage_progress = static_cast<float>(flipped) / static_cast<float>(total);
    total_progress = Recount();
    // The first card of a cycle goes to the fixed 30, the base the later widths of the first stage
    // start from.
    if (old == 0) return static_cast<float>(LuckyCardRules::kBarStart);
    if (current < total) return LuckyCardRules::kBarStart + std::clamp(stage_progress, 0.f, 1.f) * span;
    const int r = current % total;
    if (r == 0) {
        // A count that would close the stage leaves the bar as it is.
        current = old;
        return std::nullopt;
    }
    // In the second stage 25 becomes 29 at the first flip, a width of 810 x 0.29 = 234.9.
    // Reopening after that flip counts 26 and StartWidth adds 3, which gives the same 29.
    if (r == 1) {
        // The first card of a later stage jumps four.
        current = old + 4;
        total_progress = Recount();
    }
    return LuckyCardRules::kBarWidth * std::clamp(total_progress, 0.f, 1.f);
}

float LuckyCardProgress::SuperWidth(int shown_stage) {
    // Stage 0 ends at 202.5 and stage 3 at 810; the cap holds anything later at the full width.
    return LuckyCardRules::kBarWidth * std::min(1.f, static_cast<float>(shown_stage + 1) * 0.25f);
}
