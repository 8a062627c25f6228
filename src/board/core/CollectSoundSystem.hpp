#pragma once
// The rising sound of cards sent to the foundations: "collect_a_card_1" .. "_14",
// then from 1 again; moves that break a run of collects start it over.

#include <string>

namespace board {

class CollectSoundSystem {
public:
    static constexpr int kSounds = 14;

    // The number of the sound to play now, 1..14.
    int CollectPoker() { return play_sound = play_sound % kSounds + 1; }
    void NextPoker() { play_sound = 0; }
    static std::string SoundKey(int n) { return "collect_a_card_" + std::to_string(n); }

    int play_sound = 0;  // last sound played, 0 = none since the last reset
};

}  // namespace board
