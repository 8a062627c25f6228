#pragma once
// The battle pass event: its table (the variant is chosen once per saved record), its
// round (made and renewed by the hub's refresh through SeasonRound), the hub button in
// its states, the button tutorial that makes a round count, the points of a won deal
// (kept at once, then flown into the button), the unlock tip and the help pages. The
// record work of the screen lives here too: filling tiers with new points, the claims and
// the grand prizes each change the record in one frame and ask for its save, so a screen
// that goes (a close, the countdown, a kill) loses nothing and pays nothing twice; the
// screen only shows what happened. Static; main thread.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "events/season/BattlePassConfig.hpp"

class BaseScene;
class BattlePassData;
class BattlePassScene;
class HomeScene;

// What one claim paid, for the screen to show.
struct BattlePassClaim {
    bool paid = false;
    std::vector<BoosterConfig> lines;  // credited in the claim's frame
    int collect = 0;                   // collect points added
    // A grand prize the claim's points bought: its lines and fish wait in the record's
    // pending rewards until the rewards popup's OK pays them.
    bool bought = false;
    int prize_index = -1;
    std::vector<BoosterConfig> prize_lines;
    std::string prize_fish;
};

// The new points played into the ladder.
struct BattlePassFill {
    int first_tier = 0;        // the tier being filled before
    std::vector<int> reached;  // tiers completed, in order
    int reward_number = 0;     // points left inside the tier now being filled
};

class MyBattlePassHelper {
public:
    static inline BattlePassConfig battle_pass_config;
    static inline const std::string string_assetbundle = "battle_pass.assetbundle";
    static inline bool running_button_help = false;

    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_battle_pass";
    static constexpr std::string_view kScene = "battle_pass_scene.prefab";
    static constexpr std::string_view kTipScene = "battle_pass_tip_scene.prefab";
    static constexpr std::string_view kTutorialScene = "battle_pass_tutorial_scene.prefab";
    static constexpr std::string_view kFlyTemplate = "level_reward_battle_pass.prefab";
    static constexpr float kTutorialArrowAngle = -30;
    static constexpr mx::Vec3 kTutorialArrowPosition{-95, -220, 0};

    // Chooses the table variant, reads it, and keeps the event for a player who already
    // took part when the variant asks for more wins than he has.
    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config (the event closed) and one error when the text is not a battle pass
    // table or its rounds last less than a day; a tier or grand prize that needs less than
    // one point needs one, with a warning.
    static BattlePassConfig ParseConfig(std::string_view text);

    // True when wins reach the table's play_level, a round runs and has not expired, tiers
    // are left, wins reach the round's own play_level and its tutorial was played.
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const BattlePassData* data);
    // 1 on the first tier, else 3..6.
    static int GetLevelCompleteReward();

    static const BattlePassConfig& GetConfig() { return battle_pass_config; }
    static BattlePassData* Data();

    // --- the hub ---
    // The button in its state; makes the first round, renews an expired one.
    static void UpdateBattlePass(HomeScene* home_scene);
    static void UpdateBattlePass(HomeScene* home_scene, mx::DateTime now, int wins);
    // The intro step: true when it started the button tutorial.
    static bool OpenBattlePass();
    // A won deal's points: kept at once, then its fly-in (and the screen, when the points
    // fill the tier) queued on the hub.
    static void LevelCompleted(int reward_number);
    // The end of a round: the tiers' fish go on sale in the shell store.
    static void RoundComplete();
    // The help pages over the screen.
    static void ViewTutorialScene();
    static mx::Routine UpdateTutorialScene(BaseScene* help_screen);
    // The tip on the locked button, with the wins still missing.
    static void OpenUnlockTip(int missing_wins);
    // The screen, from the button.
    static void OpenBattlePassScene(HomeScene* home_scene);

    // --- the record work of the screen ---
    // Moves next_reward_number into the ladder: every tier it completes becomes claimable
    // (video, then free) and normal_index moves past it.
    static BattlePassFill PlayInPoints();
    // A free claim of a reached tier; nothing for one not claimable (claimed already).
    // Shells go to remain_diamand for the hub's "+N" after the screen, or straight to the
    // hub's fly-in when no screen is open.
    static BattlePassClaim ClaimFree(int tier);
    // A watched video's claim. Across a renewal (round_number changed since the tap) only
    // its lines are paid: nothing of the new round is touched.
    static BattlePassClaim ClaimVideo(int tier, int round_number);
    // Buys the offered grand prize when the collect points reach it (at most one).
    static bool BuyOwedPrize(BattlePassClaim& claim);
    // The offered grand prize with this round's fish, or nothing once all are taken.
    static std::optional<BattlePassBigRewardConfig> OfferedPrize();
    // A video claim of that tier is waiting for its answer (a second tap does nothing).
    static bool VideoPending(int tier);
    // The video claim's tap: a rewarded video, and only when it was watched to the end the
    // claim (ClaimVideo), shown by the open screen, or with no screen its prize popup over
    // the hub. Nothing for a tier not claimable or one already waiting.
    static void WatchVideo(int tier);

    // The open screen, if any (set and cleared by the screen).
    static inline BattlePassScene* open_scene = nullptr;

    static void ResetForTests();

private:
    static BattlePassClaim Credit(std::vector<BoosterConfig> lines, int collect, bool add_collect);
    static inline std::set<std::pair<int, int>> pending_videos_;  // (round, tier)
};
