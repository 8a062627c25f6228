#pragma once
// The battle pass screen: a scrolling ladder of the round's tiers (tier 0 at the top) over
// a sea whose level bar hangs from the top down to the last reached tier, the new points
// played in tier by tier, a free and a video claim on every reached tier, and the grand
// prize panel filled by collect points. It builds itself with nothing drawn or tappable
// (one item a frame on a low-tier device, behind the loading overlay), then shows the
// ladder centred on the tier being filled. Every change to the round's record (points,
// claims, prizes) is MyBattlePassHelper's, made in one frame; the screen only animates it,
// so its going away early never pays twice or loses anything. Positions are reference
// pixels of the screen's canvas; times seconds of game time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "events/season/BattlePassConfig.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "framework/BaseScene.hpp"

class BattlePassData;
class HomeScene;
class UIProgress;
namespace mx {
class Label;
class Node;
}  // namespace mx

class BattlePassScene : public BaseScene {
public:
    static constexpr std::string_view kItemTemplate = "battle_pass_item.prefab";
    static constexpr std::string_view kClosePath = "main_canvas/root/BGRoot/button_close";
    static constexpr std::string_view kHelpPath = "main_canvas/root/BGRoot/button_help";
    static constexpr std::string_view kDatePath = "main_canvas/root/BGRoot/TimeRoot/date_label";
    static constexpr std::string_view kScrollPath = "main_canvas/root/scroll_view";
    static constexpr std::string_view kContentPath = "main_canvas/root/scroll_view/viewport/content";
    static constexpr std::string_view kBigRewardPath = "main_canvas/root/BigrewardRoot";
    static constexpr std::string_view kAnimationGroupPath = "main_canvas/root/BGRoot/bg_animation";
    static constexpr float kFillSeconds = 0.96f;
    static constexpr float kBarSeconds = 1;
    static constexpr float kSeaBelowBar = 30;
    static constexpr float kBottomOffset = 240;
    static constexpr float kFishBox = 150;
    static constexpr float kFreeIconColor[4] = {0, 0.46f, 0.6f, 1};

    // Big-reward panel.
    mx::Node* reward_fish = nullptr;
    UIProgress* big_reward_progress = nullptr;
    mx::Node* reward_coin = nullptr;
    mx::Node* reward_diamand = nullptr;
    mx::Label* reward_coin_label = nullptr;
    mx::Label* reward_diamand_label = nullptr;
    mx::Node* reward_coin_got = nullptr;
    mx::Node* reward_diamand_got = nullptr;
    mx::Node* reward_fish_got = nullptr;
    mx::Weak<mx::Node> current_fish;

    void Start() override;
    void OnDestroy() override;

    // Lays the screen out and starts building it. running_call runs once it is built,
    // close_call once the player closes it.
    void StartBattlePass(HomeScene* home_scene, const BattlePassConfig& battle_pass_config,
                         BattlePassData* battle_pass_data, std::function<void()> running_call,
                         std::function<void()> close_call);

    // The bar's lower edge for k of n tiers reached, items h high.
    static float BarBottom(float h, int n, int k);
    // The built items, tier order.
    const std::vector<mx::Weak<mx::Node>>& Items() const { return items_; }
    // Building and playing are over: the player can tap.
    bool Ready() const { return ready_; }
    // Closes as the close button does (once).
    void Close();
    // The show of a claim MyBattlePassHelper made (the tap's, or a video's answer).
    void ShowClaim(int tier, bool video, BattlePassClaim claim);

private:
    mx::Routine StartBattlePassRunning();
    mx::Routine PlayPoints();
    void UpdateBattlePassItemByReward(mx::Node* item, int tier);
    void UpdateBattlePassItem(mx::Node* item, int tier);
    void ClaimFree(int tier);
    void ClaimVideo(int tier);
    // The show of a claim the helper made: the icons float off, the prize panel follows.
    mx::Routine CollectBoosters(mx::Weak<mx::Node> reward_layouts, BattlePassClaim claim);
    mx::Routine UpdateBigRewardProgress();
    void SetUpBigReward();
    void ShowPrize(int index, bool all_taken);
    void OpenPrizePopup();
    mx::Routine InstantiateFish(mx::Node* reward_background_transform, std::string string_fish);
    void SetInteractive(bool on);
    void SetCanvases(bool on);
    void CenterOn(int tier, float seconds);

    BattlePassConfig config_;
    std::function<void()> running_call_;
    std::function<void()> close_call_;
    std::vector<mx::Weak<mx::Node>> items_;
    bool low_tier_ = false;
    bool ready_ = false;
    bool closed_ = false;
    float item_height_ = 300;
    int tier_count_ = 0;
    mx::Weak<mx::Node> content_;
    mx::Weak<mx::Node> bar_;
    mx::Weak<mx::Node> sea_;
    mx::Weak<mx::Node> ship_;
    UIProgress* level_progress_ = nullptr;
    mx::Label* level_label_ = nullptr;
    mx::Label* progress_label_ = nullptr;
    // Grand prizes bought but whose rewards popup has not opened yet (it opens at the close
    // at the latest).
    std::vector<BattlePassClaim> owed_popups_;
    bool popup_open_ = false;
    std::string build_lock_;  // touches off while building and playing points
};
