#pragma once
// The start of a deal on the board: a fresh deal flies in from below the screen card by
// card under an input blocker and the tableau's tops turn as the core starts play; a
// snapshot's cards simply appear. Then the all-face-up check, the idle hint, and half a
// second later the playable board is announced (start_play_event). Part of
// SolitaireBoard, which owns it and runs its routine, so the board's routine stops end
// it. Seconds of game time.

#include <string>

#include "engine/Routine.hpp"

class SolitaireBoard;

class BoardDealAnimation {
public:
    static constexpr int kFlownCards = 37;            // cards that fly in; the rest appear
    static constexpr float kDealBelowScreen = 0.05f;  // screen heights below the bottom edge

    explicit BoardDealAnimation(SolitaireBoard& board) : board_(board) {}
    BoardDealAnimation(const BoardDealAnimation&) = delete;
    BoardDealAnimation& operator=(const BoardDealAnimation&) = delete;

    // The start routine: started by StartBoard, on the board.
    mx::Routine StartBoardRunning();

private:
    mx::Routine DealPokers();
    // The deal animation (or the reveal) is over; input may begin.
    void Shown();

    SolitaireBoard& board_;
    std::string deal_blocker_;
};
