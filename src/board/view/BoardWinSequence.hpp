#pragma once
// The end of a deal on the board: the auto-finish offer once every tableau card is face
// up, the auto-finish itself (fast mode takes it at once), the last card landing by a
// move, and the win sequence with its bonus, sounds, the theme's card flight and the skip
// button, which ends in one result per won deal. The core decides each step (the finish,
// the bonus, the result); this part times and shows them. Part of SolitaireBoard, which
// owns it and runs its routines, so the board's routine stops end them. Seconds of game time.

#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"

class NormalPoker;
class SolitaireBoard;

class BoardWinSequence {
public:
    explicit BoardWinSequence(SolitaireBoard& board) : board_(board) {}
    BoardWinSequence(const BoardWinSequence&) = delete;
    BoardWinSequence& operator=(const BoardWinSequence&) = delete;

    // The all-face-up check: the offer (or, in fast mode, the auto-finish) when every
    // tableau card is up, the offer withdrawn when one turned down again.
    void LevelCompletedByAllPokerOpen();
    // The auto-finish: the remaining cards go up one by one, then the win sequence.
    void LevelCompleted();
    // The core reported the 52nd card up by a move: the win sequence after 0.5 s.
    void LevelCompletedByAllPokerCollect();

    void HideOffer(bool animated);
    // The button bar slides off the bottom of the screen.
    void SlideBarAway();
    // The win sequence; it runs once per deal, whichever finish started it.
    mx::Routine LevelCompletedAnimationRunning(bool level_debug);

private:
    void ShowOffer();
    mx::Routine LevelCompletedRunning();
    mx::Routine LevelCollectedRunning();
    mx::Routine SkipAniamtion(bool level_debug, std::vector<mx::Weak<NormalPoker>> running_pokers);
    void FinishLevel(const std::vector<mx::Weak<NormalPoker>>& cards, bool from_button);

    SolitaireBoard& board_;
    mx::RoutineHandle skip_routine_;
};
