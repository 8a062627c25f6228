#pragma once
// The win-streak magic: its card table, the unlock, the streak (in memory only, 0 at
// every start) and the card a streak earns. Charges are saved in GameData.magic_data and
// handled by the hub and the play screen. Static; main thread.

#include <functional>
#include <string_view>

#include "engine/Routine.hpp"
#include "events/rewards/MagicConfig.hpp"

class BaseScene;

class MagicHelper {
public:
    static inline MagicConfig config;
    static inline int win_number = 0;
    static inline int open_level = 0;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // Fills config and open_level; an empty config and one error when the text is not a
    // card table whose first card needs a streak of 0.
    static void ParseConfig(std::string_view text);

    // Wins reach open_level of a table that has cards.
    static bool Available();
    static bool Available(int wins);
    static void AppendWinNumber();
    static void ResetWinNumber();
    static const MagicConfig& GetConfig() { return config; }
    static int GetWinNumber() { return win_number; }
    // The last card, in table order, whose level the streak reaches; none without cards.
    static const MagicItemConfig* GetMagicItemConfig(int streak);

    static constexpr std::string_view kMessageScene = "magic_message_scene.prefab";
    // The warning before an action that ends the streak, when one is at stake (the feature
    // open, a streak, the first deal won, charges recorded): its confirm runs the action
    // (once; the popup stays), close and resume keep the streak. Otherwise the action now.
    // The warning opened, or null (the action ran at once, or one is open already).
    static BaseScene* CreateMessage(const std::function<void()>& action);
};
