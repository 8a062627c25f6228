#pragma once
// Crediting coins (and other boosters) with flying icons: a burst of 12 icons springs out
// of a start point and flies, one after the other, into the hub's coin counter (or
// straight to an end point), under a rising "x{n}" label and, for a multiplied reward, an
// "x{m}" label beside it. Every form credits the record in the call, with the counters
// not told, and saves: a burst cut short (its screen gone, the app killed) loses nothing.
// The counters are told at the burst's credit moment, or by the burst's guard when it is
// cut short. Positions are world positions (100 reference pixels a unit) of the UI;
// icons live under the canvas of the screen that runs the burst. Static; main thread.

#include <string>
#include <string_view>
#include <vector>

#include "app/BoosterConfig.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class BaseScene;
namespace mx {
class Node;
}

class PassLevelHelper {
public:
    static constexpr std::string_view kCounterPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/booster_coins";
    static constexpr std::string_view kAmountLabel = "reward_label_ui";
    static constexpr std::string_view kMultipleLabel = "reward_multiple_ui.prefab";
    static constexpr int kIcons = 12;
    // The start of the won deal's burst on the hub (AppendCoinsByStacks).
    static constexpr mx::Vec3 kStackStart{1, 0, 0};

    // The icon template of a booster: "reward_fly_" + id + "_ui.prefab".
    static std::string IconTemplate(std::string_view booster);

    // Each line in order: coins above 0 burst on the hub from the world origin; shells
    // above 0 go to the shell store's fly-in; everything is credited x multiple now.
    static void AppendBoosterConfigs(const std::vector<BoosterConfig>& booster_configs, int reward_multiple);
    // coins x multiple, bursting from start_position to the hub's coin counter, run by
    // base_scene (limit_position is not used).
    static void AppendCoins(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 limit_position,
                            int booster_coins, int reward_multiple);
    // The same, run by the hub.
    static void AppendCoins(mx::Vec3 start_position, int booster_coins, int reward_multiple);
    // Credited now; the burst from (1, 0, 0) is queued on the hub's popup queue and does
    // not hold it (its entry answers false).
    static void AppendCoinsByStacks(int booster_coins, int reward_multiple);
    // The straight form: from start_position to limit_position, no counter.
    static void AppendNoTransformCoins(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 limit_position,
                                       int booster_coins, int reward_multiple);

    // A burst of coins credited already (by the experience step): it only shows, and tells
    // the counters at its credit moment. Run by base_scene, or the hub when it is null.
    static void ShowCoins(BaseScene* base_scene, mx::Vec3 start_position, int booster_coins, int reward_multiple);

    // The bursts. `booster` is told at the credit moment (or by the guard).
    static mx::Routine BoosterRunning(BaseScene* scene, std::string booster, mx::Vec3 start_position,
                                      mx::Weak<mx::Node> counter, int booster_number, int reward_multiple);
    static mx::Routine BoosterRunning(BaseScene* scene, std::string booster, mx::Vec3 start_position,
                                      mx::Vec3 end_position, int booster_number, int reward_multiple);
    // The amount label ("x" + the amount before multiplying) and the multiplier label.
    static mx::Routine RewardCoins(BaseScene* base_scene, mx::Vec3 start_position, int booster_coins);
    static mx::Routine RewardMultiple(BaseScene* base_scene, mx::Vec3 start_position, int reward_multiple);

    // --- the flight both the coin and the experience bursts use ---
    // count icons of the template under the scene's canvas, one every `interval`, each at
    // start + (spread.x u.x, spread.y u.y) for a random point u of the unit disc, fading in
    // over 0.15 s, scaled by `scale`; the newest first in `icons`.
    static mx::Routine SpawnIcons(BaseScene* scene, std::string template_name, mx::Vec3 start_position,
                                  float interval, mx::Vec2 spread, float scale, int count,
                                  std::vector<mx::Weak<mx::Node>>* icons);
    // Sends each icon, newest first and k x 0.03 s apart (k growing by 0, 1 or 2), 0.8 away
    // from the target and then along a bowed path into it; each arrival pulses the target.
    // Returns the last k.
    static int LaunchIcons(const std::vector<mx::Weak<mx::Node>>& icons, mx::Vec3 start_position,
                           mx::Weak<mx::Node> target);

    // The hub on screen, or null.
    static BaseScene* FindHub();
    static mx::Node* FindCounter();
};
