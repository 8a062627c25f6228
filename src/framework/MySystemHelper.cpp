#include "framework/MySystemHelper.hpp"

#include "engine/Time.hpp"
#include "engine/WallClock.hpp"

void MySystemHelper::Capture() {
    _Now = mx::WallClock::LocalNow();
    realtimeSinceStartup = mx::Time::RealtimeSinceStartup();
    captured_ = true;
}

mx::DateTime MySystemHelper::Now() {
    if (!captured_) Capture();
    const double elapsed = mx::Time::RealtimeSinceStartup() - realtimeSinceStartup;
    // Elapsed time and offset are turned into ticks apart, so a whole-day offset moves
    // the clock by exactly that many ticks.
    return _Now.Add(mx::TimeSpan::FromSeconds(elapsed)).Add(mx::TimeSpan::FromSeconds(offset_));
}

void MySystemHelper::AdjustServerTime(mx::TimeSpan span) {
    if (!captured_) Capture();
    offset_ += span.TotalSeconds();
}

void MySystemHelper::ResetForTests() {
    captured_ = false;
    _Now = mx::DateTime{};
    realtimeSinceStartup = 0;
    offset_ = 0;
}
