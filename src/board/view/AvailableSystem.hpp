#pragma once
// The board-level no-moves test, new at every deal: the core's search over the board's
// piles. The recycle tap asks the core itself; this is how the board's other parts ask.

class SolitaireBoard;

class AvailableSystem {
public:
    // Some move of the hint groups exists on the board.
    bool StartNextPokerRunning(const SolitaireBoard* board) const;
    // Stuck for good: no board move, and no card that draws can bring up fits anywhere.
    bool StartRound(const SolitaireBoard* board) const;
};
