#pragma once
// Cards the board sends to the foundations without the player, on the board's node.
// Fast mode: after the player sent a card up, the safe cards follow one by one, each an
// undoable step of its own, 0.25 s apart; several such routines may run side by side.
// End of a won deal: the core picks each remaining card in turn and this routine waits
// between them, 0.25 s at first and 0.02 s less per card down to 0.1 s. Seconds of game
// time.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class SolitaireBoard;

class AuxiliarySystem : public mx::Component {
public:
    static constexpr float min_duration = 0.1f;
    static constexpr float step_duration = 0.02f;
    static constexpr float kFastSeconds = 0.25f;
    static constexpr float kFirstWait = 0.25f;

    // The end collection's wait before its next card; a replay starts it afresh.
    float duration = kFirstWait;

    // In fast mode only: starts a fast collection (one already running goes on).
    void StartAuxiliary(SolitaireBoard* board);
    // Sends every remaining card up, one per wait; ends when all 52 lie on the foundations.
    mx::Routine LevelCompleted(SolitaireBoard* board);

private:
    mx::Routine AuxiliaryRunning(mx::Weak<SolitaireBoard> board);
};
