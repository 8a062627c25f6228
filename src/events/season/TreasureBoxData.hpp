#pragma once
// The treasure box round (GameData.treasure_box_data): the button tutorial flag and the
// round end in ticks. The round's counters live in GameData itself, which NextRound clears.

#include <cstdint>
#include <string>
#include <vector>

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

// What a full box gave when it was opened, saved with the card before the first slot shows:
// a reopened box replays it, its OK pays and clears it, a round end pays it first.
class TreasureBoxPendingReward {
public:
    int tier = 0;                 // the tier index that was opened
    std::vector<int> coins;       // the coin slots, in order
    int theme_kind = -1;          // -1 none, 0 card front, 1 card back (ThemeRewardType)
    std::string theme_identifier;

    int TotalCoins() const {
        int total = 0;
        for (int c : coins) total += c > 0 ? c : 0;
        return total;
    }

    static constexpr auto Fields() {
        using P = TreasureBoxPendingReward;
        return std::tuple{serializer::Field{"tier", &P::tier}, serializer::Field{"coins", &P::coins},
                          serializer::Field{"theme_kind", &P::theme_kind},
                          serializer::Field{"theme_identifier", &P::theme_identifier}};
    }
    bool operator==(const TreasureBoxPendingReward&) const = default;
};
