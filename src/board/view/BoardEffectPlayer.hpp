#pragma once
// Plays what the rules core reports back on the board: each board::Effects list, in its
// order, becomes card flights between the pile views, turns, refusal punches, sounds,
// floating points and the calls into the board's other parts (the finish, the fast
// routine, the clock's labels). It decides nothing: every move it shows was made by the
// core. Part of SolitaireBoard, which owns it and outlives it.

#include <cstddef>

#include "board/core/Effects.hpp"

class SolitaireBoard;

class BoardEffectPlayer {
public:
    // What made the move, which picks its motion: a tap and a drop pulse and hand over
    // tokens card by card; an undo puts cards back without the pulse; Collect is a card
    // the board sends up itself (fast mode, the finish), sparking like a tap.
    enum class Cause { Tap, Drop, Undo, Auto, Collect };

    explicit BoardEffectPlayer(SolitaireBoard& board) : board_(board) {}
    BoardEffectPlayer(const BoardEffectPlayer&) = delete;
    BoardEffectPlayer& operator=(const BoardEffectPlayer&) = delete;

    void Play(const board::Effects& fx, Cause cause);
    // Every card straight to its slot in the core's piles (no flight).
    void SnapAll();

private:
    // One group of moves from one pile to another, with the turns that go with them;
    // `i` is left on the group's last effect.
    void PlayMoves(const board::Effects& fx, std::size_t& i, Cause cause);

    SolitaireBoard& board_;
};
