#pragma once
// The treasure box: its tier table and round length, read once at start-up, and the
// current tier. The hub widget, the star step and the box opening come with the treasure
// box screens. Static; main thread.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Routine.hpp"
#include "events/season/TreasureBoxConfig.hpp"

class BaseScene;
class HomeScene;

class TreasureBoxHelper {
public:
    static inline std::vector<TreasureBoxConfig> treasure_box_configs;
    static inline TreasureBoxConfigHome treasure_box_config_home;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitializedConfig();
    // Fills both members from the text; both empty and one error when it is not a table
    // of three or four tiers.
    static void ParseConfig(std::string_view text);

    // The tier at treasure_box_reward_index, or the last tier past the end; the int is the
    // index itself. Requires at least one tier.
    static std::pair<const TreasureBoxConfig*, int> GetRewardBox();
    static const std::vector<TreasureBoxConfig>& GetTreasureBoxConfigs() { return treasure_box_configs; }
    // Creates the saved round when missing and renews it once it has ended.
    static void UpdateData();

    static void StartInitialized(HomeScene* home_scene);
    static void LevelCompleted();
    static void LevelCompletedTutorial();
    // Opening a full box on its reward screen; filled in with the treasure box screens
    // (until then it ends at once without a reward and without calling back).
    static mx::Routine StartTreasureBoxRewardRunning(TreasureBoxConfig tier, int index, BaseScene* scene,
                                                     std::function<void()> callback);
};
