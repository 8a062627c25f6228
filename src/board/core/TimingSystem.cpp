#include "board/core/TimingSystem.hpp"

#include <cmath>
#include <cstdio>

namespace board {

namespace {

// Frame durations add up with rounding error; 10 frames of 0.1 s must show 1, not 2.
constexpr double kSecondSlack = 1e-6;

int CeilSeconds(double t) {
    return static_cast<int>(std::ceil(t - kSecondSlack));
}

}  // namespace

void TimingSystem::StartTiming(int start_seconds, int play_win_number, IRandom& random) {
    timing_duration = start_seconds < 0 ? 0 : start_seconds;
    last_second = static_cast<int>(timing_duration);
    timing_running = false;
    random_time = random.Range(kFishFirstSecond, kFishLastSecond + 1);
    is_begin_reward = play_win_number > kFishAfterWins;
}

int TimingSystem::PlaySecond() const {
    return CeilSeconds(timing_duration);
}

void TimingSystem::Replay() {
    last_second = 0;
    timing_duration = 0;
    timing_running = false;
}

TimingSystem::TickResult TimingSystem::Tick(double dt) {
    TickResult r;
    if (!timing_running || !(dt > 0)) return r;
    timing_duration += dt;
    int s = CeilSeconds(timing_duration);
    r.second = s;
    r.second_changed = s != last_second;
    // A long frame may jump over the fish's second or several boundaries: each counts.
    if (is_begin_reward && last_second < random_time && s >= random_time) {
        is_begin_reward = false;
        r.fish = true;
    }
    if (s / 10 > last_second / 10) r.drains = s / 10 - last_second / 10;
    last_second = s;
    return r;
}

std::string TimingSystem::Label(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

}  // namespace board
