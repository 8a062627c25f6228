#pragma once
// The earn-free-reward offer the coin store makes when it closes without a purchase: 30
// coins for a rewarded video, in a small popup. After a paid offer the next one waits a
// minute on the game clock. Kept in memory only: every start is ready again. Static;
// main thread.

#include <string_view>

#include "engine/DateTime.hpp"

class MyEarnFreeRewardHelper {
public:
    static constexpr std::string_view kScene = "earn_free_reward_scene";
    static constexpr double kWaitSeconds = 60;

    static inline int earn_free_number = 30;
    static inline mx::DateTime date_time;  // the last paid offer; 0001-01-01 at start-up

    // A paid offer 0 to 60 s before now blocks the next; one "after" now (a clock set back)
    // does not.
    static bool Blocked(mx::DateTime now);
    // The offer popup, unless Blocked.
    static void OpenEarnFreeReward();
    // Ready again, as at start-up (tests).
    static void ResetForTests() { date_time = {}; }
};
