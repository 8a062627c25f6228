#pragma once
// The lucky card event: its table (in the "lucky_card" bundle, with a fixed window in
// local time), whether won deals earn coupons now, the hub button with its countdown, the
// coupon fly-in after a won deal, the first-time button tutorial, the help pages and the
// reward fly-ins of the lucky card screen. Everything spent or paid is saved that frame;
// a flight only shows what is credited already. Static; main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "events/rewards/LuckyCardConfig.hpp"

class BaseScene;
class LuckyCardData;
class HomeScene;
namespace mx {
class Node;
}

class LuckyCardHelper {
public:
    static inline LuckyCardConfig lucky_card_config;
    static inline const std::string string_assetbundle = "lucky_card.assetbundle";
    static inline bool running_button_help = false;

    // Cards in a stage and stages in a cycle, as the screen and the rules count them.
    static constexpr int kStageCards = 25;
    static constexpr int kStages = 4;

    static constexpr std::string_view kButtonTemplate = "Assets/Builds/lucky_card/prefab/btn_lucky_card.prefab";
    static constexpr std::string_view kRow = "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts";
    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_lucky_card";
    static constexpr std::string_view kScene = "lucky_card_scene.prefab";
    static constexpr std::string_view kTutorialScene = "lucky_card_tutorial_scene.prefab";
    static constexpr std::string_view kCouponFlight = "level_reward_lucky_card.prefab";
    static constexpr std::string_view kCollectPending = "LuckyCardHelper::CollectPending";

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a lucky card table.
    static LuckyCardConfig ParseConfig(std::string_view text);
    // A table time: "2026-12-01 00:00:00", "2026/12/1 8:00" or "12/1/2026 8:00 PM".
    static std::optional<mx::DateTime> ParseTime(std::string_view text);

    // Wins reach play_level, the saved round has not ended, the start time has passed
    // and rewards remain (fewer than 4 stages paid, or at most 24 cards flipped).
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const LuckyCardData* data);
    // The hub window: wins reach play_level and start_time < now < limit_time.
    static bool InWindow(int wins, mx::DateTime now);
    static bool InWindow();
    // The saved round belongs to the table's event (else the hub refresh renews it).
    static bool RoundCurrent(const LuckyCardData* data);
    // A pending super reward the lucky card screen can pay when it opens: inside the
    // window, in the current round, whose stage shows the super card found.
    static bool PendingResumable();

    // n coupons now (saved), and their fly-in into the hub button queued.
    static void LevelCompleted(int reward_number);
    // Creates the hub button inside the window.
    static void UpdateHomeObject(HomeScene* home_scene);
    // Shows the button, renews the round for a new event, runs the countdown and binds
    // the button; a pending super reward the screen can't pay goes to the rewards popup.
    static void UpdateLuckyCard(HomeScene* home_scene);
    // The intro step: the screen again for a pending super reward, else the first-time
    // button tutorial; true when either started.
    static bool OpenLuckyCard();
    // The help pages, popping in one after another.
    static void ViewTutorialScene();
    static mx::Routine UpdateTutorialScene(BaseScene* screen);
    // A new cycle at stage 0.
    static void RefreshActivity();

    // A reward fly-in on the lucky card screen: `rewards_number` x multiple is credited and
    // saved now; rewards_fly_number icons fly from start to limit under the screen's touch
    // lock and a hub queue hold; at the credit moment the counters are told, both are
    // released and `action` runs (or when the flight is cut short, without the action).
    static void AppendRewards(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 limit_position,
                              std::string reward_fly_prefab, std::string booster, int rewards_number,
                              int rewards_fly_number, std::function<void()> action, int reward_multiple = 1);
    // The same flight for what is credited already: it only shows, and tells the counters
    // at its credit moment.
    static void ShowRewards(BaseScene* base_scene, mx::Vec3 start_position, mx::Vec3 limit_position,
                            std::string reward_fly_prefab, std::string booster, int rewards_fly_number,
                            std::function<void()> action);
    static mx::Routine BoosterRunning(BaseScene* base_scene, mx::Vec3 start_position,
                                      mx::Node* booster_coins_transform, mx::Vec3 limit_position,
                                      std::function<void()> credit, std::string string_prefab,
                                      int coins_number);

    // The hub's button, or null.
    static mx::Node* HubButton(HomeScene* home_scene);

private:
    static bool FlyCoupons(int reward_number);
    static void OpenScreen(HomeScene* home_scene);
    static void CollectStrandedReward();
};
