#pragma once
// The endless treasure: its table (name chosen once per saved record), read once at
// start-up, and the item of the chain at a claim count. The hub button, the rounds and
// the screen come with the endless treasure screen. Static; main thread.

#include <array>
#include <string_view>

#include "engine/Routine.hpp"
#include "events/rewards/EndlessTreasureConfig.hpp"

class HomeScene;

class EndlessTreasureHelper {
public:
    static inline EndlessTreasureConfig endless_treasure_config;
    // The five items that repeat once the table's items are claimed.
    static const std::array<EndlessTreasureItemConfig, 5> kLoopItems;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not an endless treasure table.
    static EndlessTreasureConfig ParseConfig(std::string_view text);

    // The current item after reward_index claims: table item reward_index while any are
    // left, then the loop; none with an empty config.
    static const EndlessTreasureItemConfig* GetItem(int reward_index);

    static void UpdateEndlessTreasure(HomeScene* home_scene);
    static bool OpenEndlessTreasure();
};
