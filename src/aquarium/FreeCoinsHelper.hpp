#pragma once
// Coins for tapping fish: one grant every hours_number hours, up to coins_number_limit
// grants banked, coins_number coins each. The settings come from "free_coins_config.csv";
// the allowance is one saved time on the game clock, GameData.free_coins_ticks, from which
// the next grant counts. A static class; main thread only.

#include <cstdint>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"

class FreeCoinsHelper {
public:
    static inline int hours_number = 1;
    static inline int coins_number_limit = 2;
    static inline int coins_number = 10;

    // Reads the table when it exists; the defaults stay otherwise.
    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // Cell 1 of the first three non-empty lines. An hour count of 0 or less keeps 1 (it
    // would pay every tap), a negative limit reads 0; each with an error line.
    static void ParseConfig(std::string_view text);

    // A tap on a fish that asks for coins: when a grant is due, coins_number coins fly
    // from the world position to the hub's coin counter, credited and saved this frame
    // with the allowance's new time. Otherwise nothing.
    static void TriggerAppendCoinsWithClick(mx::Vec3 start_position);
    // Whether a grant is due at `now` with `stored_ticks` saved; if so, `next` is the time
    // the following grant counts from. Times past the clock's range clamp to its ends.
    static bool NextGrant(mx::DateTime now, std::int64_t stored_ticks, mx::DateTime& next);

    static void ResetForTests();
};
