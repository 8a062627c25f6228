#pragma once
// The save-the-fish event: its table (in the "save_fish" bundle), whether a deal started
// now counts for it, and the count of the deal just won that the hub shows before it is
// credited. Hub button, fly-in and screen come with the save-the-fish screen.

#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "events/season/SaveFishConfig.hpp"

class SaveFishData;
class HomeScene;

class SaveFishHelper {
public:
    static inline SaveFishConfig save_fish_config;
    // The count of the deal just won, not yet credited; never saved.
    static inline int completed_number = 0;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a save-the-fish table.
    static SaveFishConfig ParseConfig(std::string_view text);

    // Wins reach open_level, a round is started, its real end is not passed and its fish
    // is not freed yet.
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const SaveFishData* data);
    static void AddCompletedNumber(int number) { completed_number = number; }

    static void LevelCompleted(int reward_number);
    static void UpdateSaveFish(HomeScene* home_scene);
    static bool OpenSaveFish();
    static void OpenSaveFishScene(HomeScene* home_scene);
};
