/*
 * Advances the per-frame clocks from the duration the app passes in, and separately reads real
 * time from a replaceable source or the boot clock.
 */
#include "engine/Time.hpp"

#include <ctime>

namespace mx {
namespace {

double BootSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Set during static initialization, so real time counts from program load and Reset does not move
// it.
const double kProcessStart = BootSeconds();

std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

}  // namespace

double Time::RealtimeSinceStartup() {
    if (auto& source = Source()) return source();
    return BootSeconds() - kProcessStart;
}

void Time::SetRealtimeSource(std::function<double()> source) { Source() = std::move(source); }

// The scale is applied once here, so a change during a frame shows from the next one. With scale
// 0.5, a 0.02 s frame adds 0.01 to game time and 0.02 to unscaled time.
void Time::BeginFrame(double unscaled_dt) {
    unscaled_delta_ = unscaled_dt;
    delta_ = unscaled_dt * scale_;
    unscaled_time_ += unscaled_dt;
    game_time_ += delta_;
    ++frame_count_;
}

void Time::Reset() {
    delta_ = unscaled_delta_ = game_time_ = unscaled_time_ = 0;
    scale_ = 1;
    frame_count_ = 0;
}

}  // namespace mx
