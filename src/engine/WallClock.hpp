#pragma once
// The device's wall clock in local civil time (its zone as the system reports it).
// Tests and tools replace the source to set the device clock at will.

#include <functional>

#include "engine/DateTime.hpp"

namespace mx {

class WallClock {
public:
    // The device's local date and time now, read fresh on every call.
    static DateTime LocalNow();
    // Replaces the source; an empty function restores the system clock.
    static void SetSource(std::function<DateTime()> source);
    // From now on the clock reads `at` plus the real time that passes (virtual when headless).
    static void FollowRealTimeFrom(DateTime at);
};

}  // namespace mx
