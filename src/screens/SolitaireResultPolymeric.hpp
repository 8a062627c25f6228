#pragma once
// The aggregate of won deals for one view of the statistics (type 0 all deals, 1 draw
// one, 2 draw three). Saved in GameData.polymeric_solitaire_results. Every field starts
// at 0; the "no win yet" minimum of 2147483647 is set by whoever builds the aggregate.

#include "framework/Serializer.hpp"

class SolitaireResultPolymeric {
public:
    int type = 0;
    int play_count = 0;  // won deals counted
    int max_play_score = 0;
    int min_play_second = 0;  // fastest win, seconds
    int min_play_moves = 0;
    int sum_play_second = 0;

    static constexpr auto Fields() {
        using P = SolitaireResultPolymeric;
        return std::tuple{serializer::Field{"type", &P::type},
                          serializer::Field{"play_count", &P::play_count},
                          serializer::Field{"max_play_score", &P::max_play_score},
                          serializer::Field{"min_play_second", &P::min_play_second},
                          serializer::Field{"min_play_moves", &P::min_play_moves},
                          serializer::Field{"sum_play_second", &P::sum_play_second}};
    }
    bool operator==(const SolitaireResultPolymeric&) const = default;
};
