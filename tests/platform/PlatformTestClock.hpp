#pragma once
// A hand-moved real-time clock for the stand-ins' answer queue: answers due after some
// seconds come only when the test moves the clock and pumps.

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "platform/CallbackQueue.hpp"

class PlatformTestClock {
public:
    PlatformTestClock() {
        mx::platform::CallbackQueue::Clear();
        mx::Time::SetRealtimeSource([this] { return now_; });
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
    }
    ~PlatformTestClock() {
        mx::platform::CallbackQueue::Clear();
        mx::Time::SetRealtimeSource({});
    }
    // Moves the clock and runs what became due.
    void Advance(double seconds) {
        now_ += seconds;
        mx::platform::CallbackQueue::Pump();
    }
    void Pump() { mx::platform::CallbackQueue::Pump(); }

private:
    double now_ = 100;
};
