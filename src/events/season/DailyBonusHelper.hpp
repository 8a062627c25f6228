#pragma once
// The daily bonus calendar: its table, the unlock, the rows of the current week, the fish
// of a fish day, the day roll-over (a pure function of the saved fields and today), the
// hub button, the popup queued at each hub arrival until today's reward is taken, and the
// opening of its screen. Static; main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "events/season/DailyBonusConfig.hpp"

class HomeScene;

// The saved fields the roll-over reads and writes.
struct DailyBonusDays {
    int play_daily_row = 1;
    int daily_round_number = 0;
    std::int64_t daily_ticks = 0;
    bool daily_reward_collect = false;
    bool is_old_daily_bonus = true;
    int statistics_play_daily = 0;
    bool level_easy = false;
    bool operator==(const DailyBonusDays&) const = default;
};

class DailyBonusHelper {
public:
    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/left_layouts/btn_daily_bonus";
    static constexpr std::string_view kScene = "daily_bonus_scene";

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

    // The day advance on the fields alone.
    static void NextRoundDailyBonus(DailyBonusDays& days);
    // The roll-over on the fields for the day that holds now: the one-time shift of an
    // earlier version's record, then a new day when now's date is later than the stored
    // one (a clock set back changes nothing until the stored day has passed).
    static DailyBonusDays RollOver(DailyBonusDays days, mx::DateTime now);
    // The same on the record and the game clock; a change is saved at the end of the frame.
    static void RollOver();

    // A fish id that names a fish of the catalogue with a plain name; anything else is
    // dropped (a warning) before it names a bundle.
    static std::optional<std::string> UsableFish(const std::optional<std::string>& fish);

    static void UpdateDailyBonus(HomeScene* home_scene);
    static void OpenDailyBonus();
    static void ViewDailyBonus();
    // The same; `failed` runs when the screen could not open (its bundle did not come).
    static void ViewDailyBonus(std::function<void()> failed);
};
