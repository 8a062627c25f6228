#pragma once
// The play clock in seconds, its score drain (2 points at each 10-second boundary of
// the shown second) and the second at which the swimming fish sets off. It runs only
// between a player action and the next pause.

#include <string>

#include "board/core/IRandom.hpp"

namespace board {

class TimingSystem {
public:
    static constexpr int kDrainPoints = 2;
    static constexpr int kFishFirstSecond = 15;  // the fish starts at second 15..19
    static constexpr int kFishLastSecond = 19;
    static constexpr int kFishAfterWins = 3;  // only players with more wins see it

    // start_seconds: the description's play_time. The shown second starts at it, so a
    // restored clock drains nothing until it crosses its next boundary.
    void StartTiming(int start_seconds, int play_win_number, IRandom& random);
    void PauseTiming() { timing_running = false; }
    void ResumeTiming() { timing_running = true; }
    // Elapsed time rounded up to whole seconds.
    int PlaySecond() const;
    void Replay();

    struct TickResult {
        bool second_changed = false;
        int second = 0;
        bool fish = false;  // the fish sets off now
        int drains = 0;     // 10-second boundaries crossed in this frame
    };
    TickResult Tick(double dt);

    // "{0:D2}:{1:D2}" of whole minutes (uncapped) and seconds.
    static std::string Label(int seconds);

    double timing_duration = 0;
    int last_second = 0;
    bool timing_running = false;
    int random_time = 0;
    bool is_begin_reward = false;
};

}  // namespace board
