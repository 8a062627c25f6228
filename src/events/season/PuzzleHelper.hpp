#pragma once
// The puzzle event: its table (variant chosen once per saved record, shipped in the local
// bundle), whether a deal started now may carry pieces, the rounds on their grid of days,
// the hub button, the pieces a won deal uncovers (drawn into the record at once, then
// flown into the button), the intro tutorial and the help pages. Every change to the
// record is made in one frame and saved at its end. Static; main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "events/season/PuzzleConfig.hpp"

class BaseScene;
class PuzzleData;
class HomeScene;

// The milestones a commit reached and not yet paid: rows reward_index .. last reached.
struct PuzzleMilestones {
    int rows = 0;
    int coins = 0;
    std::vector<std::string> fishes;
    bool Any() const { return coins > 0 || !fishes.empty(); }
};

class PuzzleHelper {
public:
    static constexpr std::string_view kTag = "[Puzzle]";
    static constexpr std::string_view kButtonPath =
        "main_canvas/root/home_pannel/default_layouts/title_layouts/left_layouts/btn_puzzle";
    static constexpr std::string_view kScene = "puzzle_scene.prefab";
    static constexpr std::string_view kTutorialScene = "puzzle_tutorial_scene.prefab";
    static constexpr std::string_view kFlyTemplate = "level_reward_puzzle.prefab";
    static constexpr float kTutorialArrowAngle = 30;
    static constexpr mx::Vec3 kTutorialArrowPosition{150, -220, 0};
    static constexpr float kHelpDelay = 0.5f;

    static inline PuzzleConfig puzzle_config;
    static inline const std::string string_assetbundle = "puzzle.assetbundle";
    // The intro tutorial's tap: the screen it opens presses its help button 0.5 s in.
    static inline bool running_button_help = false;

    static void LoadTables();
    // The start-up step: the tables above, then one frame.
    static mx::Routine StartInitialized();
    // An empty config and one error when the text is not a puzzle table.
    static PuzzleConfig ParseConfig(std::string_view text);
    // Reward fish not in the fish catalogue are dropped, each with an error; with none
    // left the event closes (an empty config).
    static void DropUnknownFishes(PuzzleConfig& config);

    // Wins reach play_level, a round is started and not over, and pieces are missing.
    static bool Available();
    static bool Available(int wins, mx::DateTime now, const PuzzleData* data);
    // 0 or 1 with equal chance.
    static int GetLevelCompleteReward();
    static PuzzleData* Data();
    // The round's fish: entry round_number modulo the list (never negative).
    static std::string RoundFish(int round_number);
    // The end of the round that a refresh at `now` starts after a round that ended at
    // `stored_end` (ticks), or none when now lies between two windows.
    static std::optional<mx::DateTime> NextRoundEnd(std::int64_t stored_end, mx::DateTime now);

    // The record of a won deal's pieces: up to reward_number missing pieces drawn into
    // next_reward_numbers, saved. Answers how many were drawn.
    static int CreditPieces(int reward_number);
    static void LevelCompleted(int reward_number);
    static void UpdatePuzzle(HomeScene* home_scene);
    static void UpdatePuzzle(HomeScene* home_scene, mx::DateTime now, int wins);
    static bool OpenPuzzle();
    static void ViewTutorialScene();
    static mx::Routine UpdateTutorialScene(BaseScene* tutorial_scene);

    // The screen's commit: pending pieces become shown, saved; answers the milestones now
    // reached and unpaid.
    static PuzzleMilestones CommitPieces();
    static PuzzleMilestones Reached();
    // Collect: reward_index advanced by the rows and the popup's lines pending, in one
    // frame. False when those rows were paid already.
    static bool Collect(const PuzzleMilestones& milestones);

    static void ResetForTests();

private:
    static void OpenPuzzleScene(HomeScene* home_scene);
};
