#pragma once
// The lucky card round (GameData.lucky_card_data; absent in a new player record), with
// the two records it saves: a flipped card (LuckyCardReward) and a card kind of the pool
// (LuckyCardItemConfig, also the table's card row). A new record has round_number -1.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Serializer.hpp"

class LuckyCardItemConfig {
public:
    int card_type_number = 0;  // copies in a stage's pool (0 in the pool copies themselves)
    int min_booster_coins = 0;
    int max_booster_coins = 0;  // included
    int reward_exp = 0;
    bool super_reward = false;

    static constexpr auto Fields() {
        using C = LuckyCardItemConfig;
        return std::tuple{serializer::Field{"card_type_number", &C::card_type_number},
                          serializer::Field{"min_booster_coins", &C::min_booster_coins},
                          serializer::Field{"max_booster_coins", &C::max_booster_coins},
                          serializer::Field{"reward_exp", &C::reward_exp},
                          serializer::Field{"super_reward", &C::super_reward}};
    }
    bool operator==(const LuckyCardItemConfig&) const = default;
};

class LuckyCardReward {
public:
    int card_index = 0;  // grid position, 0-based
    int booster_coins = 0;
    int reward_exp = 0;
    std::string string_fish;  // fish of a super card that pays a fish; "" otherwise

    static constexpr auto Fields() {
        using R = LuckyCardReward;
        return std::tuple{serializer::Field{"card_index", &R::card_index},
                          serializer::Field{"booster_coins", &R::booster_coins},
                          serializer::Field{"reward_exp", &R::reward_exp},
                          serializer::Field{"string_fish", &R::string_fish}};
    }
    bool operator==(const LuckyCardReward&) const = default;
};

class LuckyCardData {
public:
    int reward_coupon_number = 0;  // coupons in hand
    bool lucky_card_start = false;
    std::int64_t limit_ticks = 0;  // the event end this record belongs to
    bool play_tutorial = false;
    int reward_index = 0;  // super rewards taken in the current cycle
    int round_number = -1;
    std::vector<LuckyCardReward> flipping_reward;  // flipped in the current stage, in flip order
    std::vector<LuckyCardItemConfig> all_reward;   // not yet flipped in the current stage

    void NextRound(std::int64_t end_ticks);
    // The next stage.
    void ResetCard();
    // A new cycle.
    void RefreshCard();

    static constexpr auto Fields() {
        using L = LuckyCardData;
        return std::tuple{serializer::Field{"reward_coupon_number", &L::reward_coupon_number},
                          serializer::Field{"lucky_card_start", &L::lucky_card_start},
                          serializer::Field{"limit_ticks", &L::limit_ticks},
                          serializer::Field{"play_tutorial", &L::play_tutorial},
                          serializer::Field{"reward_index", &L::reward_index},
                          serializer::Field{"round_number", &L::round_number},
                          serializer::Field{"flipping_reward", &L::flipping_reward},
                          serializer::Field{"all_reward", &L::all_reward}};
    }
    bool operator==(const LuckyCardData&) const = default;
};
