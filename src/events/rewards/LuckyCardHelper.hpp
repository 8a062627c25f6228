#pragma once
// The lucky card event: its table (in the "lucky_card" bundle, with a fixed window in
// local time), and whether won deals earn coupons now. The hub widget, the coupon fly-in
// and the card screen come with the lucky card screen. Static; main thread.

#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "events/rewards/LuckyCardConfig.hpp"

class LuckyCardData;
class HomeScene;

class LuckyCardHelper {
public:
    static inline LuckyCardConfig lucky_card_config;
    static inline const std::string string_assetbundle = "lucky_card.assetbundle";
    static inline bool running_button_help = false;

    // Cards in a stage and stages in a cycle, as the screen and the rules count them.
    static constexpr int kStageCards = 25;
    static constexpr int kStages = 4;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a lucky card table.
    static LuckyCardConfig ParseConfig(std::string_view text);
    // A table time: "2026-12-01 00:00:00", "2026/12/1 8:00" or "12/1/2026 8:00 PM".
    static std::optional<mx::DateTime> ParseTime(std::string_view text);

    // Wins reach play_level, the saved round has not ended, the start time has passed
    // and rewards remain (fewer than 4 stages paid, or at most 24 cards flipped).
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const LuckyCardData* data);
    // The hub window: wins reach play_level and start_time < now < limit_time.
    static bool InWindow(int wins, mx::DateTime now);

    static void LevelCompleted(int reward_number);
    static void UpdateHomeObject(HomeScene* home_scene);
    static void UpdateLuckyCard(HomeScene* home_scene);
    static bool OpenLuckyCard();
    static void ViewTutorialScene();
};
