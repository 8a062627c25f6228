#pragma once
// The win screen: the deal's time, score and moves, the rewards the win pays, and a
// choice: collect them as they are, or watch a rewarded video that multiplies the coins
// by a drawn 3..6. The rewards wait in the record's settlement fields from the moment the
// win is routed; a watched video's multiplier is kept there too, so a killed process
// pays the right amount at the next start. The opener is told the multiplier once (a
// second tap, a late video answer or a destroyed screen tells nothing) and credits on the
// hub. Times are seconds of game time; positions anchored reference pixels.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"

namespace mx {
class Button;
class Node;
}  // namespace mx

class LevelCompletedScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "level_completed_scene";
    static constexpr std::string_view kQuitPath = "main_canvas/root/button_layout/quit_game_btn/quit_game_button";
    static constexpr std::string_view kVideoPath = "main_canvas/root/button_layout/watch_video_button";
    static constexpr std::string_view kRowsPath = "main_canvas/root/default_layouts";
    static constexpr std::string_view kRewardsPath = "main_canvas/root/rewards";
    static constexpr std::string_view kRewardRowPath = "main_canvas/root/rewards/rewards_layouts";
    static constexpr std::string_view kTitlePath = "main_canvas/root/title_background";
    static constexpr std::string_view kOpenLevelKey = "level_completed_watch_video_open_level";
    static constexpr int kRowCapacity = 5;
    static constexpr int kMinMultiple = 3;
    static constexpr int kMaxMultiple = 6;
    static constexpr float kRibbonsTop = 9.8f;  // world units: just above the reference screen

    using Done = std::function<void(int multiple)>;

    // One reward the win pays, as the screen shows it.
    struct RewardItem {
        std::string template_name;
        std::string text;
    };

    // settlement_recorded: the game flow has written this deal's rewards to the record
    // already (the screen's own copy is then skipped).
    void StartLevelCompleted(const SolitaireStart& solitaire_start, const SolitaireResult& solitaire_result,
                             Done done, bool settlement_recorded = false);
    bool CustomizeOpenEffect(std::function<void()> action, float duration) override;

    // The six reward fields, the star owed and no multiplier yet, saved that frame.
    static void RecordSettlement(const SolitaireStart& solitaire_start);
    // All six reward fields to 0 (the multiplier and the star with them).
    static void ClearSettlementData();

    // "MM:SS", minutes not capped.
    static std::string TimeText(int play_second);
    // The items in their order, each only for a number above 0.
    static std::vector<RewardItem> RewardItems(const SolitaireStart& solitaire_start);

    int multiple = 0;  // drawn for the video

private:
    void Finish(int chosen);
    void WatchVideo();
    void ShowRows(const SolitaireResult& result);
    void ShowRewards(const SolitaireStart& start);

    Done done_;
    bool finished_ = false;
    bool video_pending_ = false;
    std::string video_lock_;
};
