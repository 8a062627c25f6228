#pragma once
// The capsule machine: its table (unlock, capsules per stock, refresh period, style
// weights), read once at start-up, and whether it can be played. Stocks, refreshes and
// the tutorial come with the capsule machine screen. Static; main thread.

#include <string_view>

#include "engine/Routine.hpp"
#include "events/rewards/GashaponConfig.hpp"

class GashaponData;

class GashaponHelper {
public:
    static inline GashaponConfig Config;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a capsule table.
    static GashaponConfig ParseConfig(std::string_view text);

    // Wins reach Config.play_level of a table that was read.
    static bool PlayGashaponAble();
    static bool PlayGashaponAble(int wins);

    static bool OpenGashapon();
    static void UpdateGashapon();
};
