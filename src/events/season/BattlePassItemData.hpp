#pragma once
// The fish rewards of one battle pass tier in the current round (BattlePassData.item_datas).

#include <string>

#include "framework/Serializer.hpp"

class BattlePassItemData {
public:
    int index = 0;  // the tier
    std::string video_string_fish;
    std::string normal_string_fish;

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"index", &BattlePassItemData::index},
                          serializer::Field{"video_string_fish", &BattlePassItemData::video_string_fish},
                          serializer::Field{"normal_string_fish", &BattlePassItemData::normal_string_fish}};
    }
    bool operator==(const BattlePassItemData&) const = default;
};
