#pragma once
// Experience and the player level. Until that feature arrives these stand in: the
// start-up step ends at once, nothing is queued, and every band reads 0.

#include "engine/Routine.hpp"

class MyExperienceHelper {
public:
    static mx::Routine StartInitialized();
    static void StartRemianLevelExperience();
    static void LevelUpgradeByManual();
    // Experience the band of player_level needs; 0 until the table is read.
    static int LevelExperience(int player_level);
};
