#pragma once
// The daily challenges: three fixed deals for every calendar day, the calendar button on
// the hub and its one-time tutorial, the day records (one per touched day, in the order
// first touched) the calendar screens ask about, and a daily deal from the play screen to
// the hub: a first win of a day's deal is recorded in the same frame as the win's
// settlement, so a kill keeps both or neither; a replay pays again and records nothing.
// Trophies (10, 20 and all of a month's days solved) pay the table's coins, each once per
// month, marked in GameData.daily_challenge_trophies. Days are midnights on the game
// clock; keys are RoundClock's. Static; main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"

class BaseScene;
class DailyChallengesData;
class HomeScene;

class MyChallengesHelper {
public:
    static inline int challenges_play_level = 0;
    static inline std::optional<std::vector<int>> reward_coins;
    static inline const std::string string_assetbundle = "challenge.assetbundle";

    static constexpr std::string_view kButtonPath = "main_canvas/root/bottom_pannel/background/btn_challenge";
    static constexpr std::string_view kScene = "challenges_scene";
    static constexpr std::string_view kViewScene = "challenges_view_scene";
    static constexpr std::string_view kReplayScene = "replay_challenges_scene.prefab";
    static constexpr float kTutorialArrowAngle = 210;
    static constexpr mx::Vec3 kTutorialArrowPosition{-155, 250, 0};
    static constexpr int kUnlockCoins = 25;
    static constexpr int kTrophyDays[2] = {10, 20};  // the third is every day of the month

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // Fills both members; play level 0 and no coins, with one error, when the text lacks
    // the four lines.
    static void ParseConfig(std::string_view text);

    // --- the hub ---
    static void UpdateChallenges(HomeScene* home_scene);
    // The intro step: true when it started the button tutorial.
    static bool OpenChallenges();
    // The calendar from the button.
    static void OpenChallengesScene();

    // --- the day records ---
    // Today, or an earlier day unlocked.
    static bool PlayAvailable(mx::DateTime day);
    static bool PlayAvailable(mx::DateTime day, mx::DateTime now);
    // All three deals won.
    static bool DailySolved(mx::DateTime day);
    static bool DailySolvedByLevel(mx::DateTime day, int play_level);
    // Unlocks the day for late play.
    static void AppendDateTime(mx::DateTime day);
    // The day's record, or null.
    static DailyChallengesData* Find(mx::DateTime day);
    // Deals of the day won so far (0 to 3).
    static int WonDeals(mx::DateTime day);
    // Solved days among the records whose key has the month's prefix.
    static int SolvedDays(std::string_view month_prefix);

    // --- trophies ---
    // The mark of trophy index (0..2) of a month.
    static std::string TrophyMark(std::string_view month_prefix, int index);
    static bool TrophyPaid(std::string_view month_prefix, int index);
    // The days a month's trophy index asks for: 10, 20, or every day.
    static int TrophyThreshold(int index, int days_in_month);
    // Marks the trophy paid and credits its coins in the same frame, their icons flying on
    // `scene` from `from` (none without a screen); false (nothing) when it was paid already
    // or the table has no coins for it.
    static bool PayTrophy(std::string_view month_prefix, int index, BaseScene* scene = nullptr,
                          mx::Vec3 from = {0, 0, 0});

    // --- a daily deal ---
    // Deal play_level (1..3) of the day on the play screen; false (an error line, nothing
    // recorded) when there are no daily deals.
    static bool PlayDailyLevel(mx::DateTime day, int play_level);

    static void ResetForTests();
};
