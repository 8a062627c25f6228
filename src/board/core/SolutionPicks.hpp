#pragma once
// How deals are chosen from the lists, as pure functions: the lists, the record's
// fields (plain values), a random source and the calendar date come in; a card list
// or a deal description goes out. A picked random deal leaves its list, so it does
// not come again during this run.

#include <optional>
#include <string>
#include <vector>

#include "board/core/DateTime.hpp"
#include "board/core/IRandom.hpp"
#include "board/core/SolitaireStart.hpp"

namespace board {

struct DealLists {
    std::vector<std::string> normal_solitaire_datas;
    std::vector<std::string> three_solitaire_datas;
    std::vector<std::string> daily_solitaire_datas;
};

// The GameData fields the picks read.
struct PickInputs {
    bool three_hand_mode_setting = false;
    bool level_easy = false;
    int normal_play_count = 0;
    int three_play_count = 0;
    bool play_level_tutorial = false;
};

class SolutionPicks {
public:
    static std::vector<int> RandomNormalSolution(std::vector<std::string>& normal, bool level_easy,
                                                 IRandom& random);
    static std::vector<int> RandomThreeSolution(std::vector<std::string>& three, IRandom& random);

    // The game number whose first deal is asked for, and that document's asset name.
    static int TutorialGameNumber(bool three_hand_mode_setting, int normal_play_count, int three_play_count);
    static std::string TutorialAssetName(bool three_hand_mode_setting, int game_number);

    // The next normal game: `first_deal` is the parsed first-deal document of the next
    // game number, when there is one.
    static std::optional<SolitaireStart> RandomSolitaireStart(DealLists& lists, const PickInputs& in,
                                                              std::optional<std::vector<int>> first_deal,
                                                              IRandom& random);

    // Whole calendar days from 2020-01-01 to the date's own day (negative before).
    static long long DailyDays(const DateTime& date);
    // The daily line of deal `play_level` (1..3) of that day; 0 when the list is empty.
    static std::size_t DailyIndex(const DateTime& date, int play_level, std::size_t count);
    static std::optional<SolitaireStart> DailySolitaireStart(const DealLists& lists, const DateTime& date,
                                                             int play_level, IRandom& random);

    // 1..52 in a uniformly random order (the lists ran empty).
    static std::vector<int> Shuffled(IRandom& random);
};

}  // namespace board
