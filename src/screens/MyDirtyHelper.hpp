#pragma once
// Reward and tip presentations many screens share: the rewards-received popup's entry
// points and the re-offer of rewards a killed process left pending, the reward popup with
// a multiply-by-video button, the six help pages, tip bubbles anchored to a control, the
// give-up warning, and the win fireworks. Static; main thread only; callbacks may be empty.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"

class BaseScene;
class BoosterGetScene;
class SolitaireBoard;
namespace mx {
class Node;
}

class MyDirtyHelper {
public:
    static constexpr std::string_view kRewardsPopup = "booster_get_scene";
    static constexpr std::string_view kMultiplyPopup = "wheel_reward_scene";
    static constexpr std::string_view kHelpScreen = "tutorial_scene.prefab";
    static constexpr int kHelpPages = 6;
    static constexpr std::string_view kHelpPagesPath = "main_canvas/root/pages";
    static constexpr std::string_view kGiveUpScreen = "give_up_scene.prefab";
    static constexpr std::string_view kMagicTips = "magic_tips.prefab";
    static constexpr float kBubbleSeconds = 3;  // a tip nobody taps closes by itself

    // --- the rewards-received popup ---
    static BoosterGetScene* CollectBoosters(std::vector<BoosterConfig> booster_configs,
                                            std::function<void()> callback);
    // Empty fish ids are dropped. Pops "booster_get_scene" (scale-and-fade-in, dimming
    // 0.8). Without the popup the rewards stay pending for the next start (an error line).
    static BoosterGetScene* CollectBoosters(std::vector<BoosterConfig> booster_configs,
                                            std::vector<std::string> string_fishes,
                                            std::function<void()> callback, bool adopt_pending = false);
    static BoosterGetScene* LuckyCardCollectBoosters(std::vector<BoosterConfig> booster_configs,
                                                     std::vector<std::string> string_fishes,
                                                     std::function<void()> callback);
    static BoosterGetScene* CollectFish(std::vector<std::string> string_fishes,
                                        std::function<void()> callback);
    static BoosterGetScene* CollectFish(const std::string& string_fish, std::function<void()> callback);
    // What a killed process left pending is offered again, once, from the hub's queue.
    static void StartResetReward();

    // --- the reward popup with a multiply button (the lucky wheel) ---
    // Lines above 0 pend in the record until cancel (x1, then an interstitial when the
    // pacing allows) or a watched video (x multiple) pays them; the back key is cancel.
    // adopt_pending: the caller made them pending already (the wheel, as its spin starts).
    static BaseScene* CollectBoostersByMultiple(std::vector<BoosterConfig> booster_configs, int multiple,
                                                std::function<void()> callback, bool isBox,
                                                bool adopt_pending = false);
    static void CustomizeFadeInEffect(BaseScene* baseScene, float duration, std::function<void()> callback);

    // --- help pages ---
    // Page 1 of 6; callback after the close. The flag is kept for callers; the close
    // button always shows. With the pages in a page view (kHelpPagesPath) swipes turn them
    // too, previous and next go through it, and the page points follow the page reached;
    // next on the last page closes.
    static BaseScene* ViewTutorialScene(bool visable_button_close, std::function<void()> callback);
    static void UpdateTutorialScene(BaseScene* tutorial_scene, int current_page, int total_page);

    // --- tip bubbles ---
    // Over the anchor's screen (its "tutorial_canvas"), offset from the anchor; closes on
    // the next press after it has popped in, or after 3 s, once. Null (warned) for an
    // anchor on no screen or a missing template.
    static mx::Node* CreateMessage(mx::Node* rect_transform, const std::string& string_message,
                                   mx::Vec3 offset_position, std::string_view template_name);
    static mx::Node* CreateMessageEx(mx::Node* rect_transform, std::string_view template_name,
                                     mx::Vec3 offset_position);
    // The right template for an anchor at world x above 1, the left below -1, else the centre.
    static mx::Node* CreateMessageByX(mx::Node* rect_transform, const std::string& string_message,
                                      mx::Vec3 offset_position, std::string_view left_template,
                                      std::string_view centre_template, std::string_view right_template);
    static mx::Node* CreateMagic(mx::Node* rect_transform, mx::Vec3 offset_position);
    // On the screen's own canvas, one row per reward (template name -> its number text), in
    // the order given; it stays as long as its screen.
    using RewardRows = std::vector<std::pair<std::string, std::string>>;
    static mx::Node* CreateBoostersMessage(mx::Node* rect_transform, const std::string& string_message,
                                           const RewardRows& reward_boosters, mx::Vec3 offset_position,
                                           std::string_view template_name);

    // --- leaving a deal ---
    // callback(true): go on giving up; false: stay.
    static void ShowGiveupByRewards(SolitaireBoard* solitaire_board, std::function<void(bool)> callback);
    // The warning itself over the rewards at stake (template name -> count text); with none
    // the win-streak warning decides.
    static void ShowGiveup(const RewardRows& rewards, std::function<void(bool)> callback);

    // --- render layers ---
    // The node and everything below it on the named render layer ("Default", "UI",
    // "aquarium_layer"); an unknown name changes nothing, with a warning.
    static void UpdateLayer(mx::Node* node, std::string_view layer_name);
    // The layer's number, or -1 for an unknown name.
    static int LayerIndex(std::string_view layer_name);

    // --- fireworks ---
    // Five fireworks from "main_canvas/root/fireworks_point_{1..5}", `particle_duration`
    // apart after 0.5 s; a missing point or template is skipped. Run it on the screen.
    static mx::Routine ParticleSystemRunning(BaseScene* base_scene, float particle_duration);

private:
    static mx::Node* Bubble(mx::Node* anchor, std::string_view template_name, mx::Vec3 offset, bool at_anchor,
                            const std::string* text);
};
