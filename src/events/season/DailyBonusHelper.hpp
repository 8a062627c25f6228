#pragma once
// The daily bonus calendar: its table, the unlock, the rows of the current week and the
// fish of a fish day. The day roll-over, the hub button and the screen come with the
// daily bonus screen. Static; main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "events/season/DailyBonusConfig.hpp"

class HomeScene;

class DailyBonusHelper {
public:
    static inline DailyBonusConfig Config;
    static inline const std::string string_assetbundle = "daily_bonus.assetbundle";

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a 14-day table.
    static DailyBonusConfig ParseConfig(std::string_view text);

    // Wins reach play_level of a table that was read.
    static bool Available();
    static bool Available(int wins);
    // The first week's rows while daily_round_number <= 0, else the later weeks'; empty
    // when the table was not read.
    static const std::vector<DailyBonusRewardConfig>& GetRewardConfigs();
    // Entry round modulo the count; none for an empty list or a negative round.
    static std::optional<std::string> NextFish(int round, const std::vector<std::string>& string_fishes);
    static std::optional<std::string> NextFish(const std::vector<std::string>& string_fishes);
    // The day advance: one day on when the last one was collected, day 1 after day 7.
    static void NextRoundDailyBonus();

    static void UpdateDailyBonus(HomeScene* home_scene);
    static void OpenDailyBonus();
    static void ViewDailyBonus();
};
