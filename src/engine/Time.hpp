#pragma once
// The frame clocks, as every component reads them. The app advances them once per
// frame with the frame's real duration; game time follows the time scale, unscaled
// time does not. Real time since start-up comes from a source that keeps counting
// while the machine sleeps (CLOCK_BOOTTIME), as a phone's does; the headless app and
// tests replace it with their virtual clock. Seconds are doubles so long runs don't drift.

#include <cstdint>
#include <functional>

namespace mx {

class Time {
public:
    static double DeltaTime() { return delta_; }             // scaled seconds of this frame
    static double UnscaledDeltaTime() { return unscaled_delta_; }
    static double GameTime() { return game_time_; }          // scaled seconds since start
    static double UnscaledTime() { return unscaled_time_; }  // unscaled seconds since start
    static double TimeScale() { return scale_; }
    static void SetTimeScale(double scale) { scale_ = scale < 0 ? 0 : scale; }
    static std::int64_t FrameCount() { return frame_count_; }

    // Seconds since the process started, read fresh on every call.
    static double RealtimeSinceStartup();
    // Replaces the real-time source (virtual clocks); an empty function restores the system one.
    static void SetRealtimeSource(std::function<double()> source);

    // Called by the app at the start of every frame.
    static void BeginFrame(double unscaled_dt);
    // Back to time zero, scale 1 (a new app instance in the same process).
    static void Reset();

private:
    static inline double delta_ = 0, unscaled_delta_ = 0, game_time_ = 0, unscaled_time_ = 0, scale_ = 1;
    static inline std::int64_t frame_count_ = 0;
};

}  // namespace mx
