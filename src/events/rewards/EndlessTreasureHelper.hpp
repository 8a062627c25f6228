#pragma once
// The endless treasure: its table (name chosen once per saved record), read once at
// start-up; the chain of items (the table's, then a loop of five that never ends), shown
// in pages of five; the rounds of `duration_days` days, renewed on the hub once over; the
// hub button with its countdown; the intro step with its tutorial and its once-a-day
// opening. A claim credits its reward and saves in its own frame (a round's fish, once the
// collect points fill the bar, pends in the record for its popup); the screen's counters
// and bar only follow the flying icons. An empty or refused table keeps the event hidden
// and starts no round. Static; main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "events/rewards/EndlessTreasureConfig.hpp"

class EndlessTreasureData;
class HomeScene;
namespace mx {
class Node;
}

class EndlessTreasureHelper {
public:
    static inline EndlessTreasureConfig endless_treasure_config;
    // The five items that repeat once the table's items are claimed.
    static const std::array<EndlessTreasureItemConfig, 5> kLoopItems;
    static constexpr int kPage = 5;

    static constexpr std::string_view kAssetBundle = "endless_treasure.assetbundle";
    static constexpr std::string_view kScene = "endless_treasure_scene.prefab";
    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_endless_treasure";

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not an endless treasure table.
    static EndlessTreasureConfig ParseConfig(std::string_view text);
    // A table that was read: items, a fish, a round of at least a day.
    static bool Usable();

    // The current item after reward_index claims: table item reward_index while any are
    // left, then the loop; none with an empty config.
    static const EndlessTreasureItemConfig* GetItem(int reward_index);
    // The `index` of the current item (what the rows compare against).
    static int CurrentIndex(int reward_index, int item_count);
    // The five items of the page holding the current item.
    static std::vector<EndlessTreasureItemConfig> PageItems(int reward_index);
    // Seconds of cool-down left on the current item at `now_ticks` (0: none).
    static double CoolingLeft(const EndlessTreasureItemConfig& item, std::int64_t time_string,
                              std::int64_t now_ticks);

    // The claim of the current item, in one frame: the next item's cool-down, the count,
    // the credit (coins, shells with their counters not told; collect points, and the
    // round's fish pending when they fill the bar), saved. Returns the item claimed, or
    // null when there is none (no round, no table).
    struct Claimed {
        EndlessTreasureItemConfig item;
        bool fish = false;  // this claim gives the round's fish
    };
    static std::optional<Claimed> Claim(EndlessTreasureData& data, std::int64_t now_ticks);

    // The hub widget: hidden below the unlock, the round started or renewed, the countdown
    // to its end, the tap that opens the screen.
    static void UpdateEndlessTreasure(HomeScene* home_scene);
    static bool OpenEndlessTreasure();
    // Loads the bundle and opens the screen; `close_action` after its closing starts.
    static void ViewEndlessTreasure(std::function<void()> close_action);

private:
    static void CloseAction(bool resume_queue);
};
