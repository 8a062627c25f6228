#pragma once
// The lucky wheel: its slot table and unlock, read once at start-up; the daily spins (5 a
// calendar day, not carried over, and 2 once for a record from before the bonus), and the
// hub button, shown while spins remain and a rewarded video can be offered (a spin's
// prize may be multiplied by one). A spin is spent, and its prize made pending, the
// moment the wheel starts to turn, saved that frame: the prize popup only pays what waits.
// Static; main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "events/rewards/WheelConfig.hpp"

class GameData;
class HomeScene;
namespace mx {
class Node;
}

class WheelHelper {
public:
    static inline int wheel_play_level = 0;
    static inline std::vector<WheelConfig> normal_wheel_configs;
    static inline const std::string string_assetbundle = "wheel.assetbundle";

    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_wheel";
    static constexpr std::string_view kScene = "wheel_scene.prefab";
    static constexpr std::string_view kSequenceId = "string_wheel_sequence";
    static constexpr std::string_view kPollName = "WheelHelper::AppendWheelStack";
    static constexpr int kDailySpins = 5;
    static constexpr int kLevelUpSpins = 2;
    static constexpr double kPollSeconds = 5;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // Fills both members; no slots and one error when a slot line is misshapen.
    static void ParseConfig(std::string_view text);

    // The spins of a hub start on `today` (ticks of its 00:00): a later day refills 5, a
    // day ahead of today (a clock set back) becomes today without a refill, and a record
    // without the bonus gets 2 once. True when the record changed.
    static bool DailySpins(GameData& data, std::int64_t today_ticks);

    // The daily spins and the hub button, at each hub start.
    static void UpdateWheel(HomeScene* home_scene);
    // False when no rewarded video can be offered (the button is left as it is); else the
    // button shows exactly while spins remain, with their number and its ornament.
    static bool UpdateWheelButton(mx::Node* btn_wheel);
    // UpdateWheelButton now and every 5 s until it answers true.
    static mx::Routine UpdateWheelButtonRunning(mx::Weak<mx::Node> btn_wheel);
    // A hub step that starts the poll, unless the button shows already.
    static void AppendWheelStack();
    // The wheel popup (its bundle first); `action` runs after its prize popup.
    static void ShowWheel(std::function<void()> action);
    // A spin starts: one spin less and the slot's prize pending, in one save. False when
    // the slot has no row.
    static bool SpendSpin(int slot);
    // The slot's prize: its lines above 0.
    static std::vector<BoosterConfig> PrizeLines(int slot);
    // The button after a spin's prize: its number, hidden at 0 or without videos.
    static void RedrawButton();

    // The button of the hub on screen, or null.
    static mx::Node* HubButton();
};
