#pragma once
// The level-up screen: a row of level items under a progress bar, from the last special
// reward of the track to the next one, with that next reward pictured above. The viewing
// form (the hub's level badge) shows where the player stands and the won deals still
// needed; the automatic form (after a level-up) fills the bar to the new level and shows
// that level's reward: coins flying to the hub's counter, a chest opening, or a
// decoration taken into the aquarium. The experience step has paid every coin already
// (MyExperienceHelper), so the flights here only show. Row positions are anchored
// reference pixels; times are seconds of game time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"
#include "screens/LevelRewardConfig.hpp"

namespace mx {
class Button;
class Node;
}  // namespace mx

class LevelUpgradeScene : public BaseScene {
public:
    static constexpr std::string_view kRowPath = "main_canvas/root/level_upgrades";
    static constexpr std::string_view kBarPath = "main_canvas/root/progress_background";
    static constexpr std::string_view kClosePath = "main_canvas/root/title_background/close_button";
    static constexpr std::string_view kSurePath = "main_canvas/root/sure_button";
    static constexpr std::string_view kSureLabelPath = "main_canvas/root/sure_button/label";
    static constexpr std::string_view kRewardTitlePath = "main_canvas/root/reward_background/fish_name";
    static constexpr std::string_view kPicturePath = "main_canvas/root/reward_background/thumnail";
    static constexpr std::string_view kPictureBubblePath = "main_canvas/root/reward_background/thumnail/thumnail_paopao";
    static constexpr std::string_view kTipTemplate = "level_upgrade_reward_message";
    static constexpr std::string_view kBoxThumbnail = "level_upgrade_box_thumnail";
    static constexpr float kRowHalfWidth = 355;

    mx::Weak<mx::Button> level_upgrade_button;  // the last item built: the stretch's final reward
    std::vector<mx::Weak<mx::Node>> level_list;  // the items, in level order
    std::optional<LevelRewardConfig> cur_level_reward_config;      // the entry of shown level player_level + 1
    std::optional<LevelRewardConfig> level_special_reward_config;  // the stretch's last entry
    int start_level = 0;
    int limit_level = 0;
    int total_number = 0;

    void StartManual(std::vector<LevelRewardConfig> level_reward_configs);
    void StartAutomatic(std::vector<LevelRewardConfig> level_reward_configs, bool flag);
    void Init(const std::vector<LevelRewardConfig>& level_reward_configs);
    // Items at or below `level` lit; the bar at the reached items plus the fraction of the
    // next gap.
    void SetProgress(int level, float level_progress);
    void ShowLevelUpMessage();
    void CreateBoxThumnail(const std::string& box_id);
    void Close();

    // The entry of a shown level in a stretch; of two, the special one.
    static const LevelRewardConfig* EntryAt(const std::vector<LevelRewardConfig>& stretch, int shown_level);
    // The coins the automatic form flies in for that level (its coin item or chest).
    static long long ShownCoins(const std::vector<LevelRewardConfig>& stretch, int shown_level);
    // The bar's progress for a row of `total` gaps, `reached` of them passed.
    static float BarProgress(int reached, int total, float level_progress);
    // The item's anchored x for a key of the row.
    static float ItemX(int key, int start_level, int total_number);

private:
    void ShowSureButton();
    void ReplaceClicks(std::function<void()> action);
    mx::Node* Picture() const;

    bool closing_ = false;
};
