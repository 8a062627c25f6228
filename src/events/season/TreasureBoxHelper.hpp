#pragma once
// The treasure box: its tier table and round length, read once at start-up, the current
// tier, the hub widget (the star meter and its chest), the star fly-in of a won deal, the
// box tutorial and the opening of a full box on its reward screen. Every change to the
// record (a star, a drawn result, the payout at OK, the payout at a round's end) is made in
// one frame and saved at its end; the screens only animate it, so a kill never pays twice
// or loses a reward. Static; main thread.

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/bundle/Sprite.hpp"
#include "events/season/TreasureBoxConfig.hpp"

class BaseScene;
class HomeScene;
class TreasureBoxPendingReward;
struct ThemeConfig;
namespace mx {
class Node;
}

class TreasureBoxHelper {
public:
    static constexpr std::string_view kTag = "[TreasureBox]";
    static constexpr std::string_view kWidgetPath = "main_canvas/root/home_pannel/default_layouts/title_layouts/reward_box";
    static constexpr std::string_view kBoxPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/reward_box/box";
    static constexpr std::string_view kScreenBundle = "treasure_box.assetbundle";
    static constexpr std::string_view kScreen = "treasure_box_scene";
    static constexpr std::string_view kRewardBundle = "treasure_box_reward.assetbundle";
    static constexpr std::string_view kRewardScreen = "treasure_box_reward_scene";
    static constexpr std::string_view kStarTemplate = "level_star_ui.prefab";
    static constexpr std::string_view kAtlas = "box_atlas";
    static constexpr std::string_view kOkPath = "normal_canvas/bg/btn_ok";
    static constexpr std::string_view kCoinSlot = "treasure_box_reward_booster_coins.prefab";
    static constexpr std::string_view kFrontSlot = "treasure_box_reward_poker_front.prefab";
    static constexpr std::string_view kBackSlot = "treasure_box_reward_poker_background.prefab";
    static constexpr float kGray = 0.8f;
    static constexpr mx::Vec3 kStarStart{-1, 2, 0};
    static constexpr mx::Vec3 kTutorialArrowPosition{95, -220, 0};
    static constexpr mx::Vec3 kChestPosition{-30, -570, 0};
    static constexpr float kSlotRadius = 700;
    static constexpr float kSlotDrop = 200;
    static constexpr float kFirstSlotDelay = 0.8f;
    static constexpr float kSlotGap = 0.7f;
    // How long a card slot waits for its theme's bundle before it keeps its loading mark.
    static constexpr double kCardWaitSeconds = 10;

    static inline std::vector<TreasureBoxConfig> treasure_box_configs;
    static inline TreasureBoxConfigHome treasure_box_config_home;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitializedConfig();
    // Fills both members from the text; both empty and one error when it is not a table
    // of three or four tiers, with rounds of at least a day and no negative coins.
    static void ParseConfig(std::string_view text);
    // The event runs: its table was read.
    static bool Open() { return !treasure_box_configs.empty(); }

    // The tier at treasure_box_reward_index, or the last tier past the end; the int is the
    // index itself. Requires at least one tier.
    static std::pair<const TreasureBoxConfig*, int> GetRewardBox();
    static const std::vector<TreasureBoxConfig>& GetTreasureBoxConfigs() { return treasure_box_configs; }
    static const TreasureBoxConfig& GetTreasureBoxConfig(int index) {
        return treasure_box_configs[static_cast<std::size_t>(index)];
    }
    // Creates the saved round when missing and renews it once it has ended; a drawn result
    // not yet confirmed is paid first, in the same frame, with a toast.
    static void UpdateData();

    static std::shared_ptr<const mx::Sprite> GetBoxIcon(int id);
    static std::shared_ptr<const mx::Sprite> GetBoxIconDown(int id);
    static std::shared_ptr<const mx::Sprite> GetRewardBg(int id);
    static std::shared_ptr<const mx::Sprite> GetRewardTips(int id);

    // Draws and binds the hub widget.
    static void StartInitialized(HomeScene* home_scene);
    // The record of one won deal's star: min(old + 1, level_star) in the current round,
    // saved. Answers the old count (or -1 when the event is closed).
    static int CreditStar();
    // A won deal: the star is credited now and its fly-in queued on the hub.
    static void LevelCompleted();
    // The box tutorial, queued when the first box is full after this win's star.
    static void LevelCompletedTutorial();
    // The star's fly-in from old_star to the record's count (the widget shows old until it
    // lands).
    static mx::Routine LevelCompletedRunning(HomeScene* home_scene, int old_star);

    // The coin split of a box into `number` parts.
    static std::vector<int> RandomCoins(const TreasureBoxConfig& treasure_box_config, int number);
    // The result of opening the tier now: the one drawn before and not confirmed, or a new
    // draw (the card owned at once), saved.
    static const TreasureBoxPendingReward& DrawReward(const TreasureBoxConfig& tier, int index);
    // OK: the drawn coins credited, the stars reset, the tier advanced and the result
    // cleared, in one frame. Answers the coins credited (0 when nothing was pending).
    static int ConfirmReward();

    // Opening a full box on its reward screen.
    static mx::Routine StartTreasureBoxRewardRunning(TreasureBoxConfig tier, int index, BaseScene* scene,
                                                     std::function<void()> callback);
    // One slot's reveal at its position on the reward screen.
    static mx::Routine OpenRewardRunning(mx::Node* slot, mx::Vec3 position);
    static mx::Routine UpdatePokerFrontUI(mx::Node* slot, const ThemeConfig* theme);
    static mx::Routine UpdatePokerBackgroundUI(mx::Node* slot, const ThemeConfig* theme);
    // The slot positions, in reveal order.
    static mx::Vec3 SlotPosition(int i);

    static void ResetForTests();

private:
    static void OpenTreasureBoxScene(HomeScene* home_scene);
    static void OpenRewardScene(HomeScene* home_scene);
};
