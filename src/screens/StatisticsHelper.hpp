#pragma once
// The player's play statistics, kept in GameData: deals started per draw mode, the best
// won deals of each mode, and three aggregates (all deals, draw one, draw three). Its
// won-deal count, PlayWinNumber(), is the unlock gate most features read at every use.

#include <vector>

#include "board/core/SolitaireResult.hpp"
#include "board/core/SolitaireStart.hpp"
#include "screens/SolitaireResultPolymeric.hpp"

class StatisticsHelper {
public:
    static constexpr int kKeptPerMode = 10;

    // A deal was created (normal deals and daily challenges).
    static void NewGame(const SolitaireStart& solitaire_start);
    // The player's first move of a deal: nothing to count.
    static void StartPlay(const SolitaireStart&) {}
    // A deal was won.
    static void LevelCompleted(const SolitaireResult& solitaire_result);

    // Makes sure the three aggregates exist, rebuilding them from the kept results.
    static std::vector<SolitaireResultPolymeric>& PolymericSolitaireResults();
    static void RecordSolitaireResult(SolitaireResultPolymeric& aggregate, const SolitaireResult& result);
    static void ReduceSolitaireResults();
    static void RecordSolitaireResultPolymeric(int type, const std::vector<SolitaireResult>& results);

    static int PlayWinNumber();
    static void UpdateWinNumber(int play_level);
    static void ClearStatistics();
};
