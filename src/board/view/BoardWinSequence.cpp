/*
 * Takes a deal from the all-face-up check to its single result. LevelCompleted (the auto-finish)
 * and LevelCompletedByAllPokerCollect (the last card put up by a move) each start a board routine,
 * and both routines end in LevelCompletedAnimationRunning. The board's progress_ moves to
 * Finishing and then to Winning, and a second win sequence turns back on it;
 * visable_level_completed tells whether the offer is showing. FinishLevel closes the sequence,
 * called by the skip button or by the animation's end, whichever comes first.
 */
#include "board/view/BoardWinSequence.hpp"

#include <optional>

#include "app/GameData.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
#include "board/view/BoardDrag.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/NormalStack.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "framework/LocalizationLabel.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/ThemeHelper.hpp"

using Progress = SolitaireBoard::Progress;
using Cause = BoardEffectPlayer::Cause;

// ---------------------------------------------------------------- the offer

void BoardWinSequence::ShowOffer() {
    SolitaireBoard& b = board_;
    if (!b.skip_background) return;
    b.visable_level_completed = true;
    b.skip_background->SetActive(true);
    for (LocalizationLabel* l : b.skip_background->GetComponentsInChildren<LocalizationLabel>(true))
        l->Refresh();
    // A HideOffer(true) may still be shrinking this node, and its completion would deactivate the
    // offer just shown.
    mx::DOKill(b.skip_background);
    TransformExtension::DOScale(b.skip_background, 0.8f, 1.1f, 0.25f, 1.f, 0.15f);
}

void BoardWinSequence::HideOffer(bool animated) {
    SolitaireBoard& b = board_;
    // The flag drops at once, not when the shrink ends, so the all-face-up check can offer again
    // during those 0.4 s.
    b.visable_level_completed = false;
    if (!b.skip_background) return;
    mx::DOKill(b.skip_background);
    if (!animated) {
        b.skip_background->SetActive(false);
        return;
    }
    // The node may be destroyed before the 0.4 s are over, so the callback holds it weakly.
    mx::Weak<mx::Node> weak(b.skip_background);
    mx::DOScale(b.skip_background, 0.f, 0.4f).OnComplete([weak] {
        if (mx::Node* n = weak.Get()) n->SetActive(false);
    });
}

// With the offer already showing, another all-face-up result changes nothing, so repeated calls do
// not restart its animation.
void BoardWinSequence::LevelCompletedByAllPokerOpen() {
    SolitaireBoard& b = board_;
    if (!b.solitaire_playing()) return;
    if (b.game_->piles().AllTableauFaceUp()) {
        if (GameData::Get().fast_mode_setting)
            LevelCompleted();
        else if (!b.visable_level_completed)
            ShowOffer();
    } else if (b.visable_level_completed) {
        HideOffer(true);
    }
}

// Only starts the slide and returns; the routines that call it do their own waiting.
void BoardWinSequence::SlideBarAway() {
    if (mx::Node* bar = board_.ButtonBar())
        mx::DOAnchorPosY(bar, SolitaireBoard::kBarAway, SolitaireBoard::kBarSeconds);
}

// ---------------------------------------------------------------- the two finishes

void BoardWinSequence::LevelCompleted() {
    SolitaireBoard& b = board_;
    if (!b.solitaire_playing()) return;
    if (b.visable_level_completed) HideOffer(true);
    // The core makes the whole finish in this one call, and a refusal leaves the cards and
    // progress_ as they were.
    board::Effects fx = b.game_->LevelCompleted();
    if (!fx.accepted) return;
    b.Play(fx, Cause::Auto);
    b.auto_hint_system->StopAutoHint();
    b.progress_ = Progress::Finishing;
    b.StartRoutine(LevelCompletedRunning());
}

mx::Routine BoardWinSequence::LevelCompletedRunning() {
    SolitaireBoard& b = board_;
    // Input goes off before the first wait, so no press on the group can disturb the cards while
    // they go up.
    b.group_->interactable = false;
    // The auxiliary system's own routines end first, so none of them runs beside the collection
    // awaited next.
    b.auxiliary_system->StopAllRoutines();
    co_await b.auxiliary_system->LevelCompleted(&b);
    SlideBarAway();
    co_await mx::WaitSeconds(SolitaireBoard::kBarSeconds);
    // Every card lies on a foundation now; the other piles' lists follow.
    for (board::PileId p : {board::kWaste, board::kStock}) b.Stack(p)->current_pokers.clear();
    for (NormalStack* s : b.normal_stacks) s->current_pokers.clear();
    co_await LevelCompletedAnimationRunning(false);
}

void BoardWinSequence::LevelCompletedByAllPokerCollect() {
    SolitaireBoard& b = board_;
    // Once per deal: the auto-finish and the debug win, which land the last card
    // themselves, have begun their own finish already.
    if (!b.game_ || b.progress_ >= Progress::Finishing ||
        b.game_->piles().FoundationCardCount() != board::kCardCount)
        return;
    // Set before the routine starts, so a second call during its 0.5 s wait is turned away by the
    // check above. With 51 cards up, that check also returns.
    b.progress_ = Progress::Finishing;  // the core cleared the history as the last card went up
    if (b.visable_level_completed) HideOffer(true);
    // Deactivates the node at once, without waiting for the shrink that HideOffer(true) has just
    // begun.
    if (b.skip_background) b.skip_background->SetActive(false);
    b.StartRoutine(LevelCollectedRunning());
}

mx::Routine BoardWinSequence::LevelCollectedRunning() {
    SlideBarAway();
    co_await mx::WaitSeconds(0.5);
    co_await LevelCompletedAnimationRunning(false);
}

// ---------------------------------------------------------------- the win

mx::Routine BoardWinSequence::LevelCompletedAnimationRunning(bool level_debug) {
    SolitaireBoard& b = board_;
    // No wait lies between this check and the assignment below, so two routines cannot both pass
    // it.
    if (b.progress_ == Progress::Winning) co_return;
    b.progress_ = Progress::Winning;
    b.group_->interactable = false;
    // The bonus is asked for here, ahead of the Finish call in FinishLevel that gives the result.
    if (b.game_) b.game_->WinBonus();
    b.PlaySound("level_complete");
    co_await mx::WaitSeconds(0.7);
    b.PlaySound("victory_animation");
    co_await mx::EndOfFrame{};
    // Weak handles, because a card's node can go away while the flight runs; FinishLevel skips
    // those that are gone.
    std::vector<mx::Weak<NormalPoker>> cards;
    for (CollectStack* f : b.collect_stacks)
        for (NormalPoker* p : f->current_pokers) cards.emplace_back(p);
    // Runs beside the theme's animation. The handle is kept because an animation shorter than the
    // 1 s delay would otherwise be followed by a skip button appearing after the level has
    // finished.
    skip_routine_ = b.StartRoutine(SkipAniamtion(level_debug, cards));
    co_await ThemeHelper::LevelCompletedAnimationRunning(&b, cards);
    FinishLevel(cards, false);
}

// The card list is taken by value, so it lives in this routine's own frame across the wait.
mx::Routine BoardWinSequence::SkipAniamtion(bool /*level_debug*/,
                                            std::vector<mx::Weak<NormalPoker>> running_pokers) {
    SolitaireBoard& b = board_;
    co_await mx::WaitSeconds(1);
    if (!b.skip_animation_background) co_return;
    b.skip_animation_background->node()->SetActive(true);
    // The button is used again for later deals; without this, listeners would pile up, each with
    // an earlier deal's cards.
    b.skip_animation_background->onClick.RemoveAllListeners();
    mx::Weak<SolitaireBoard> self(&b);
    // The listener owns a copy of the list, so the cards FinishLevel reads do not sit in the frame
    // of a routine that it stops.
    b.skip_animation_background->onClick.AddListener([self, running_pokers] {
        if (SolitaireBoard* s = self.Get()) s->win_.FinishLevel(running_pokers, true);
    });
}

void BoardWinSequence::FinishLevel(const std::vector<mx::Weak<NormalPoker>>& cards, bool from_button) {
    SolitaireBoard& b = board_;
    // Both the button and the animation's end can lead here; the later call returns, so the result
    // is not sent twice.
    if (b.solitaire_completed()) return;
    MyAudioHelper::StopSound("victory_animation");
    if (b.skip_animation_background) b.skip_animation_background->node()->SetActive(false);
    // A press of the button stops the win animation where it is; at its own end only the
    // skip routine is left to stop (a routine cannot stop itself mid-step).
    if (from_button) {
        b.StopAllRoutines();
        if (b.drag_) b.drag_->StopAllRoutines();
    } else
        b.StopRoutine(skip_routine_);
    // The core's Finish makes the deal won (solitaire_completed) and gives its result once.
    if (b.game_)
        if (std::optional<SolitaireResult> result = b.game_->Finish()) b.SendResult(*result);
    // The views are destroyed first, then the foundation lists and the board's card table are
    // emptied, since they hold raw pointers that would now dangle.
    for (const auto& w : cards)
        if (NormalPoker* p = w.Get()) mx::Destroy(p->node());
    for (CollectStack* f : b.collect_stacks) f->current_pokers.clear();
    b.pokers_.fill(nullptr);
}
