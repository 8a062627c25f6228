#pragma once
// The game clock: the device's local time captured once per process, plus the real
// seconds elapsed since that capture, plus an offset that only the debug panel moves.
// Seconds are doubles, so long runs and day-sized offsets don't drift. Main thread only.

#include "engine/DateTime.hpp"

class MySystemHelper {
public:
    // Captures the clock on first use; never reads the device clock again after that.
    static mx::DateTime Now();
    // Moves the clock by span (negative spans move it back); kept in memory only.
    static void AdjustServerTime(mx::TimeSpan span);
    // The offset in seconds, as the debug panel shows it.
    static double Offset() { return offset_; }

    // Forgets the capture and the offset, as a new process would (test harness restarts).
    static void ResetForTests();

private:
    static void Capture();
    static inline bool captured_ = false;
    static inline mx::DateTime _Now{};
    static inline double realtimeSinceStartup = 0;  // real-time counter at the capture, seconds
    static inline double offset_ = 0;               // seconds
};
