#pragma once
// The treasure box round (GameData.treasure_box_data): the button tutorial flag and the
// round end in ticks. The round's counters live in GameData itself, which NextRound clears.

#include <cstdint>

#include "events/season/IRoundData.hpp"
#include "framework/Serializer.hpp"

class TreasureBoxData : public IRoundData {
public:
    bool play_tutorial = false;
    std::int64_t _ticks = 0;

    std::int64_t Ticks() const override { return _ticks; }
    void Ticks(std::int64_t ticks) override { _ticks = ticks; }
    // Zeroes GameData's treasure_box_reward_index, treasure_box_level_star and
    // treasure_box_infinate_reward_daily_complete_number.
    void NextRound() override;

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"play_tutorial", &TreasureBoxData::play_tutorial},
                          serializer::Field{"_ticks", &TreasureBoxData::_ticks}};
    }
    bool operator==(const TreasureBoxData& o) const {
        return play_tutorial == o.play_tutorial && _ticks == o._ticks;
    }
};
