#pragma once
// The lucky card's rules without a screen: the pool of a stage, the draw (the super card
// only once fewer than (2 total + 4) / 5 cards are left, 10 of 25), the coins a card pays,
// a flip recorded in the round, the stage's super reward and its pending form in GameData,
// and the widths of the four-stage bar. Static; main thread.

#include <optional>
#include <string>
#include <vector>

#include "events/rewards/LuckyCardConfig.hpp"
#include "events/rewards/LuckyCardData.hpp"

class GameData;
namespace mx {
class RandomGenerator;
}

// What a stage's super card pays: its coins, else its shells, else its fish.
struct LuckyCardSuperReward {
    enum class Kind { Coins, Shells, Fish };
    Kind kind = Kind::Coins;
    int coins = 0;
    int shells = 0;
    std::vector<std::string> fishes;  // the fish of a fish reward (none when the row names none)
};

// One flip of a face-down card.
struct LuckyCardFlip {
    LuckyCardItemConfig card;  // the card drawn out of the pool
    LuckyCardReward reward;    // what the record keeps of it
    bool super = false;
    LuckyCardSuperReward super_reward;  // for the super card
};

class LuckyCardRules {
public:
    static constexpr int kBarStart = 30;         // the bar's width after the first flip of a cycle
    static constexpr int kFirstStageWidth = 202;  // its width at the end of the first stage
    static constexpr int kBarWidth = 810;         // and at the end of the fourth
    static constexpr int kBarHeight = 36;

    // Cards left in the pool at or above which the super card is not drawn: ceil(0.4 total)
    // as the table's single-precision 0.4 gives it.
    static int SuperLimit(int total);
    // The cards of a full stage: the sum of the rows' copies.
    static int StageTotal(const std::vector<LuckyCardItemConfig>& rows);
    // card_type_number copies of each row, in table order, each with a count of 0.
    static std::vector<LuckyCardItemConfig> BuildPool(const std::vector<LuckyCardItemConfig>& rows);
    // The pool's index of the card drawn: uniform among the cards that may come now (every
    // card but the super ones while SuperLimit or more are left). A pool of super cards
    // alone at that size gives one of them, warned. -1 for an empty pool.
    static int Draw(const std::vector<LuckyCardItemConfig>& pool, int total, mx::RandomGenerator& random);
    // min .. max coins, both included, from the engine's generator.
    static int RollCoins(const LuckyCardItemConfig& card);

    // The saved stage agrees with a grid of `total` cards: flipped and left add up to it,
    // each flipped position lies on the grid once. An empty stage agrees.
    static bool StageMatches(const LuckyCardData& data, int total);

    // A flip at grid position p: the card drawn leaves the pool and, unless super, joins
    // the flipped cards with its coins and experience; the super card joins them with its
    // reward (the stage's row, fish chosen). The coupon is the caller's.
    static LuckyCardFlip Flip(LuckyCardData& data, int position, int total, const LuckyCardSuperItemConfig& stage,
                              mx::RandomGenerator& random);
    static LuckyCardSuperReward SuperReward(const LuckyCardSuperItemConfig& stage);

    // --- the pending super reward (GameData's reset_lucky_card_reward_*) ---
    static bool Pending(const GameData& data);
    static void SetPending(GameData& data, const LuckyCardSuperReward& reward);
    static LuckyCardSuperReward PendingReward(const GameData& data);
    static void ClearPending(GameData& data);
    // A super card among the flipped ones: a face that paid neither coins nor experience.
    static bool HasSuperFace(const LuckyCardData& data);

    // --- the stage shown ---
    // The lit stage marks: reward_index, one more while a super reward is pending.
    static int ShownStage(int reward_index, bool pending);
    // The super row of the stage played, and of the stage just paid while its reward is
    // pending (reward_index grows only at its OK): row 3 from the fourth stage on.
    static int ShownSuperRow(int reward_index);
};

// The four-stage bar's progress over a cycle, in cards, and the widths it takes.
class LuckyCardProgress {
public:
    int total = 25;
    int current = 0;  // cards over the whole cycle
    int stage = 0;    // cards flipped in this stage
    float stage_progress = 0;
    float total_progress = 0;

    // At the screen's start.
    static LuckyCardProgress AtStart(int total, int reward_index, int flipped, bool pending);
    // The width at the start; none where the bar keeps its own.
    std::optional<float> StartWidth();
    // A card flipped (not the super card), with `flipped` cards in the stage after it:
    // where the bar goes, or none where it stays.
    std::optional<float> Flip(int flipped);
    // Where the super card fills it: the end of the shown stage's quarter.
    static float SuperWidth(int shown_stage);

private:
    float Recount() const;
};
