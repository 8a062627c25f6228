#pragma once
// Where deals come from: the shipped deal lists, read once per process at start-up, and
// the picks over them (the rules live in board::SolutionPicks). A random pick leaves its
// list, so the deal does not come again until the app restarts. Static; main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/DateTime.hpp"
#include "board/core/SolitaireStart.hpp"
#include "board/core/SolutionPicks.hpp"
#include "engine/Routine.hpp"

class SolutionHelper {
public:
    static constexpr std::string_view kNormalFiles =
        "assets/builds/local/levels/solitaire_normal_data_{0}.csv";
    static constexpr std::string_view kThreeFiles = "assets/builds/local/levels/solitaire_three_data_{0}.csv";
    static constexpr std::string_view kDailyFiles = "assets/builds/local/levels/solitaire_daily_data_{0}.csv";

    // normal_solitaire_datas, three_solitaire_datas, daily_solitaire_datas.
    static inline board::DealLists lists;

    // Empties the three lists and fills them from their files: normal, draw three, daily.
    static mx::Routine StartInitialized();
    // Files n = 1, 2, ... of one list, a frame before and after each, until one is missing
    // and no loaded bundle holds a higher number. A missing or unreadable file is skipped
    // with one warning; lines that are not deals are warned once per file.
    static mx::Routine LoadSolitaireDatas(std::vector<std::string>& solitaire_datas,
                                          std::string format_string, bool normal);

    // The highest n of the list's files that a loaded bundle holds (0: none).
    static int HighestListNumber(std::string_view format_string);

    static std::vector<int> RandomNormalSolution(bool level_easy);
    static std::vector<int> RandomThreeSolution();
    // The fixed first deal of the next game number in that draw mode, if one is shipped.
    static std::optional<std::vector<int>> TutorialSolitaireStart(bool three_hand_mode_setting);
    // The next normal game by the player's record.
    static std::optional<SolitaireStart> RandomSolitaireStart();
    // Deal `play_level` (1..3) of that day's challenge.
    static std::optional<SolitaireStart> DailySolitaireStart(const board::DateTime& date_time,
                                                             int play_level);
};
