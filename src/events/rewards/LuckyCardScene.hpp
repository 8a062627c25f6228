#pragma once
// The lucky card popup: the coupons in hand, the level and the coins (the shells while
// shells fly in), a four-stage bar with the stage's super reward, and the 5 x 5 grid of
// the stage, face down or showing what each card paid. A tap spends a coupon and flips a
// card by the rules of LuckyCardRules; coins and experience fly to their counters, the
// super card ends the stage with the rewards popup. Everything a tap changes is saved
// that frame; the super reward waits in GameData until the popup's OK pays it, and that
// same frame moves the round on (the next stage, or a new cycle after a fish), so the
// turn-back that follows only shows. Reopening rebuilds the same grid from the record.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Random.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "events/rewards/LuckyCardConfig.hpp"
#include "events/rewards/LuckyCardRules.hpp"
#include "framework/BaseScene.hpp"

class HomeScene;
namespace mx {
class Node;
}

class LuckyCardScene : public BaseScene {
public:
    static constexpr std::string_view kCardTemplate = "lucky_card_normal_item.prefab";
    static constexpr std::string_view kReduceCoupon = "reduce_coupon.prefab";
    static constexpr std::string_view kSmallCoin = "icon_coin_0.png";
    static constexpr std::string_view kLayouts = "main_canvas/root/default_layouts";
    static constexpr std::string_view kGrid = "main_canvas/root/default_layouts/lucky_card_content/lucky_card_item";
    static constexpr std::string_view kBar = "main_canvas/root/default_layouts/progress_background/progress";
    static constexpr std::string_view kMarks = "main_canvas/root/default_layouts/progress_background/progress_node";
    static constexpr std::string_view kSuperPanel =
        "main_canvas/root/default_layouts/progress_background/super_reward/layout";
    static constexpr std::string_view kCoinFace = "lucky_card_booster_coins_reward_item";
    static constexpr std::string_view kExpFace = "lucky_card_exp_reward_item";
    static constexpr std::string_view kSuperFace = "lucky_card_super_reward_item";
    static constexpr float kTurnBackWait = 3;

    bool moving_area_height = false;

    // The state of one start.
    int total_number = 0;
    int total_progress_number = 0;
    int current_progress_number = 0;
    int stage_progress_number = 0;
    float stage_current_progress = 0;
    float total_current_progress = 0;
    int first_max_stage_progress = LuckyCardRules::kFirstStageWidth;
    int reward_round_number = 0;
    LuckyCardSuperItemConfig lucky_card_super_item;
    std::vector<std::string> string_fishes;
    std::optional<mx::RandomGenerator> random;

    // Builds the whole screen from the saved round; running_call once it is built, finish
    // after a stage paid a fish (the screen closes then).
    void StartLuckyCard(const LuckyCardConfig& lucky_card_config, std::function<void()> running_call,
                        std::function<void()> finish);
    void RefreshRewardCoupon();
    void UpdateLevelProgress();
    void OpenStatus(bool isNormal);
    mx::Routine InstantiateFish(mx::Node* reward_background_transform, std::string string_fish);
    // The fly-ins of one card's coins, experience and shells; `credited`: the record holds
    // them already (the super reward, paid at the popup's OK), so they only show.
    mx::Routine CollectBoosters(mx::Node* reward_layouts, int booster_coins, int level_exp, int booster_shell,
                                bool credited = false);
    // One frame after the super card: its rewards popup.
    mx::Routine CollectSuperBoosters(LuckyCardSuperReward reward);
    // The lucky card form of the rewards popup; null when it cannot open.
    BaseScene* CollectBoosters(std::vector<BoosterConfig> booster_configs, std::vector<std::string> fishes,
                               std::function<void()> callback);
    // The flipped cards of the stage that ended turn back, then the next stage starts.
    mx::Routine StartLuckyCardRunning(std::vector<int> flipped_positions);
    mx::Routine OpenLuckyCardRunning(mx::Node* lucky_card_background, mx::Node* lucky_card_front);

    // The help button, as a tap on it.
    void PressHelp();
    // The card at a grid position, or null.
    mx::Node* Card(int position) const;
    // The bar's width now.
    float BarWidth() const;

    // The popup's OK for the pending super reward, on the record alone (the screen may be
    // gone): its coins and shells credited, the pending fields cleared, reward_index + 1,
    // and the next stage dealt (or a new cycle after a fish), in one save. False when
    // nothing was pending (paid already).
    static bool PaySuperReward();

private:
    void Tap(int position);
    void ShowFace(mx::Node* card, const LuckyCardReward& reward, bool super_pending);
    mx::Node* ShowSuperFace(mx::Node* card, const LuckyCardSuperReward& reward);
    void ShowReduceCoupon();
    void SetBar(float width);
    void LightMark(int stage);
    void Close();
    void OnSuperConfirmed(LuckyCardSuperReward reward, bool fish);
    LuckyCardSuperItemConfig StageRow(int row) const;
    mx::Node* Find(std::string_view path) const;

    const LuckyCardConfig* config_ = nullptr;
    std::function<void()> running_call_;
    std::function<void()> finish_;
    LuckyCardProgress progress_;
    mx::Weak<HomeScene> hub_;
    mx::Weak<mx::Node> super_face_;
    bool stage_ending_ = false;  // the super card is found: no more flips in this stage
    bool closing_ = false;
};
