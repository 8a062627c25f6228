#pragma once
// The daily challenges: the calendar's unlock and the coins of its three monthly trophies
// (10 solved days, 20, every day), read once at start-up. The calendar, the day records
// and the daily deals come with the challenge screens. Static; main thread.

#include <optional>
#include <string>
#include <string_view>

#include <vector>
#include "engine/Routine.hpp"

class HomeScene;

class MyChallengesHelper {
public:
    static inline int challenges_play_level = 0;
    static inline std::optional<std::vector<int>> reward_coins;
    static inline const std::string string_assetbundle = "challenge.assetbundle";

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // Fills both members; play level 0 and no coins, with one error, when the text lacks
    // the four lines.
    static void ParseConfig(std::string_view text);

    static void UpdateChallenges(HomeScene* home_scene);
    static bool OpenChallenges();
};
