#pragma once
// The battle pass round (GameData.battle_pass_data; a new player has none). Ticks are
// 100 ns since 0001-01-01 on the game clock; tiers are 0-based.

#include <cstdint>
#include <vector>

#include "events/season/BattlePassItemData.hpp"
#include "framework/Serializer.hpp"

class BattlePassData {
public:
    bool battle_pass_start = false;
    bool round_tutorial = false;  // wins count only once the button tutorial was tapped through
    std::int64_t limit_ticks = 0;
    int play_level = 0;  // won deals needed before this round counts
    int round_number = 0;
    int normal_index = 0;            // the tier being filled
    std::vector<int> video_indexs;   // reached tiers, video reward unclaimed
    std::vector<int> normal_indexs;  // reached tiers, free reward unclaimed
    int reward_number = 0;
    int next_reward_number = 0;
    std::vector<BattlePassItemData> item_datas;
    int current_show_fish_index = 0;
    float collect_number = 0;

    // The next round on the same record; what the old round left unclaimed is lost.
    void NextRound(std::int64_t next_ticks, int next_level);

    // The round's life, for SeasonRound.
    bool RoundStarted() const { return battle_pass_start; }
    std::int64_t RoundEnd() const { return limit_ticks; }

    static constexpr auto Fields() {
        using B = BattlePassData;
        return std::tuple{serializer::Field{"battle_pass_start", &B::battle_pass_start},
                          serializer::Field{"round_tutorial", &B::round_tutorial},
                          serializer::Field{"limit_ticks", &B::limit_ticks},
                          serializer::Field{"play_level", &B::play_level},
                          serializer::Field{"round_number", &B::round_number},
                          serializer::Field{"normal_index", &B::normal_index},
                          serializer::Field{"video_indexs", &B::video_indexs},
                          serializer::Field{"normal_indexs", &B::normal_indexs},
                          serializer::Field{"reward_number", &B::reward_number},
                          serializer::Field{"next_reward_number", &B::next_reward_number},
                          serializer::Field{"item_datas", &B::item_datas},
                          serializer::Field{"current_show_fish_index", &B::current_show_fish_index},
                          serializer::Field{"collect_number", &B::collect_number}};
    }
    bool operator==(const BattlePassData&) const = default;
};
