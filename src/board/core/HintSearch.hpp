#pragma once
// The board's move searches over plain piles: the hint groups 1..5 in their fixed
// order, the fast mode's safe-card rule and the robot's choice of move. Pure
// functions; nothing here moves a card (Game does).

#include <cstdint>

#include "board/core/Hint.hpp"
#include "board/core/Piles.hpp"

namespace board {

// What the robot does next, by its cases 1..9 (9: nothing). Cases 1..6 carry the
// move; 7 is a draw and 8 a recycle, both taps on the stock.
struct RobotMove {
    int robot_case = 9;
    Hint move;

    bool operator==(const RobotMove&) const = default;
};

class HintSearch {
public:
    // Every hint, groups 1 to 5 in order. A non-empty tableau pile without a face-up
    // card takes no part in groups 1, 4 and 5.
    static HintList hints(const Piles& piles);
    static int HintNumbers(const Piles& piles) { return static_cast<int>(hints(piles).Size()); }

    // The first hint of one group (1..5), or nothing (group 0).
    static Hint FirstOfGroup(const Piles& piles, int group);

    // The first foundation (lowest number) that takes the card, or Game's kNoPile.
    static PileId FirstFoundation(const Piles& piles, CardId card);

    // Fast mode: the foundation the top card of `pile` (a tableau pile or the waste)
    // may go to safely, or 0xFF when it should stay.
    static PileId SafeFoundation(const Piles& piles, PileId pile);

    static RobotMove robotMove(const Piles& piles, bool three_hand_mode);

    // Some move of the hint groups exists on the board.
    static bool StartNextPokerRunning(const Piles& piles);
    // Stuck for good: no board move and no reachable stock or waste card fits anywhere.
    static bool StartRound(const Piles& piles, bool three_hand_mode);
};

}  // namespace board
