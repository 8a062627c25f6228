#pragma once
// Cards the board sends to the foundations without the player. The end-of-deal
// collection runs here: the core picks each card in turn, this routine waits between
// them, 0.25 s at first and 0.02 s less per card down to 0.1 s. The fast-mode collection
// comes with the idle hint; StartAuxiliary does nothing until then. Sits on the board's
// node; seconds of game time.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"

class SolitaireBoard;

class AuxiliarySystem : public mx::Component {
public:
    static constexpr float min_duration = 0.1f;
    static constexpr float step_duration = 0.02f;

    // Not reset by a replay of the same deal.
    float duration = 0.25f;

    void StartAuxiliary(SolitaireBoard* /*board*/) {}
    // Sends every remaining card up, one per wait; ends when all 52 lie on the foundations.
    mx::Routine LevelCompleted(SolitaireBoard* board);
};
