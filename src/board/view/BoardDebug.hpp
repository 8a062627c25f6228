#pragma once
// The debug panel's entry points on the board (developer builds only): event tokens put on tableau cards at
// random, and the instant win. Tokens put here are the view's own (the core never counted
// them); the board hands them over with the core's when the card lands on a foundation.
// Part of SolitaireBoard, which owns it and runs its routine.

#include <array>
#include <cstdint>

#include "board/core/Card.hpp"
#include "engine/Routine.hpp"

class SolitaireBoard;

class BoardDebug {
public:
    explicit BoardDebug(SolitaireBoard& board) : board_(board) {}
    BoardDebug(const BoardDebug&) = delete;
    BoardDebug& operator=(const BoardDebug&) = delete;

#if MX_DEBUG_PANEL
    // Each tableau card: a puzzle token, a battle-pass token or none, at random.
    void DebugActivity();
    // Every card onto its suit's foundation at once, then the win sequence.
    void DebugLevelCompleted();
#endif

    // The tokens put on the card here (TokenKind bits), handed over once: 0 after.
    std::uint8_t TakeTokens(board::CardId c);
    // A new deal: no card carries a token of ours.
    void Clear() { tokens_.fill(0); }

private:
#if MX_DEBUG_PANEL
    mx::Routine DebugLevelCompletedRunning();
#endif

    SolitaireBoard& board_;
    std::array<std::uint8_t, board::kCardCount + 1> tokens_{};
};
