#pragma once
// Coins for tapping fish: one grant every hours_number hours, up to coins_number_limit
// grants banked, coins_number coins each. The settings come from "free_coins_config.csv".

#include <string_view>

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
    static void ParseConfig(std::string_view text);

    static void ResetForTests();
};
