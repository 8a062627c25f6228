#pragma once
// The battle pass event: its table (the variant is chosen once per saved record), whether
// a deal started now counts for it and how many points it is worth. The hub button, the
// won-deal steps and the screen come with the battle pass screens. Static; main thread.

#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "events/season/BattlePassConfig.hpp"

class BattlePassData;
class HomeScene;

class MyBattlePassHelper {
public:
    static inline BattlePassConfig battle_pass_config;
    static inline const std::string string_assetbundle = "battle_pass.assetbundle";
    static inline bool running_button_help = false;

    // Chooses the table variant, reads it, and keeps the event for a player who already
    // took part when the variant asks for more wins than he has.
    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a battle pass table.
    static BattlePassConfig ParseConfig(std::string_view text);

    // True when wins reach the table's play_level, a round runs and has not expired, tiers
    // are left, wins reach the round's own play_level and its tutorial was played.
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const BattlePassData* data);
    // 1 on the first tier, else 3..6.
    static int GetLevelCompleteReward();

    static const BattlePassConfig& GetConfig() { return battle_pass_config; }
    static BattlePassData* Data();

    // Hub and screen work, filled in with the battle pass screens.
    static void UpdateBattlePass(HomeScene* home_scene);
    static bool OpenBattlePass();
    static void LevelCompleted(int reward_number);
    static void RoundComplete();
    static void ViewTutorialScene();
};
