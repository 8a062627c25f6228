#pragma once
// The puzzle event: its table (variant chosen once per saved record, shipped in the local
// bundle), whether a deal started now may carry pieces, and how many. The hub button,
// the piece fly-in and the screen come with the puzzle screen. Static; main thread.

#include <string>
#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "events/season/PuzzleConfig.hpp"

class PuzzleData;
class HomeScene;

class PuzzleHelper {
public:
    static inline PuzzleConfig puzzle_config;
    static inline const std::string string_assetbundle = "puzzle.assetbundle";

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a puzzle table.
    static PuzzleConfig ParseConfig(std::string_view text);

    // Wins reach play_level, a round is started and not over, and pieces are missing.
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const PuzzleData* data);
    // 0 or 1 with equal chance.
    static int GetLevelCompleteReward();

    static void LevelCompleted(int reward_number);
    static void UpdatePuzzle(HomeScene* home_scene);
    static bool OpenPuzzle();
    static void ViewTutorialScene();
};
