#pragma once
// The save-the-fish rounds (GameData.save_fish_data). limit_ticks closes the round's start
// window, real_end_ticks ends the round (an extension moves it). A new record has
// round_number -1.

#include <cstdint>

#include "framework/Serializer.hpp"

class SaveFishData {
public:
    int round_number = -1;
    bool save_fish_start = false;
    bool play_tutorial = false;
    std::int64_t limit_ticks = 0;
    int collect_count = 0;  // won deals counted in this round
    bool completed = false;
    std::int64_t real_end_ticks = 0;
    bool delay_tutorial = false;
    bool delayed = false;
    int show_collect_count = 0;

    void NextRound(std::int64_t next_ticks, std::int64_t real_time);

    static constexpr auto Fields() {
        using S = SaveFishData;
        return std::tuple{serializer::Field{"round_number", &S::round_number},
                          serializer::Field{"save_fish_start", &S::save_fish_start},
                          serializer::Field{"play_tutorial", &S::play_tutorial},
                          serializer::Field{"limit_ticks", &S::limit_ticks},
                          serializer::Field{"collect_count", &S::collect_count},
                          serializer::Field{"completed", &S::completed},
                          serializer::Field{"real_end_ticks", &S::real_end_ticks},
                          serializer::Field{"delay_tutorial", &S::delay_tutorial},
                          serializer::Field{"delayed", &S::delayed},
                          serializer::Field{"show_collect_count", &S::show_collect_count}};
    }
    bool operator==(const SaveFishData&) const = default;
};
