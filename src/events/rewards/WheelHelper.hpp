#pragma once
// The lucky wheel: its slot table and unlock, read once at start-up. The daily spins,
// the hub button and the wheel screen come with the wheel screen. Static; main thread.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "events/rewards/WheelConfig.hpp"

class HomeScene;

class WheelHelper {
public:
    static inline int wheel_play_level = 0;
    static inline std::vector<WheelConfig> normal_wheel_configs;
    static inline const std::string string_assetbundle = "wheel.assetbundle";

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // Fills both members; no slots and one error when a slot line is misshapen.
    static void ParseConfig(std::string_view text);

    static void UpdateWheel(HomeScene* home_scene);
    static void AppendWheelStack();
};
