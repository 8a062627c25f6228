#pragma once
// The board-level no-moves test, new at every deal. Its search comes with the idle hint;
// until then it never reports a stuck board (the rules core still refuses a recycle's
// loss on its own test, see Game::Recycle).

class SolitaireBoard;

class AvailableSystem {
public:
    // True when no card can move any more.
    bool StartRound(SolitaireBoard* /*board*/) const { return false; }
};
