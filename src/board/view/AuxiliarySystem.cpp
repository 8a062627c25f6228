#include "board/view/AuxiliarySystem.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"

namespace {

// The deal is still being played: no win, no auto-finish under way.
bool StillPlaying(const SolitaireBoard* board) {
    return board && board->Available() && board->game() && board->game()->Available();
}

}  // namespace

void AuxiliarySystem::StartAuxiliary(SolitaireBoard* board) {
    if (!board || !GameData::Get().fast_mode_setting) return;
    StartRoutine(AuxiliaryRunning(mx::Weak<SolitaireBoard>(board)));
}

mx::Routine AuxiliarySystem::AuxiliaryRunning(mx::Weak<SolitaireBoard> weak) {
    // 1.
    SolitaireBoard* board = weak.Get();
    if (!StillPlaying(board)) co_return;
    if (board->hint_system) board->hint_system->StopHint();
    if (board->auto_hint_system) {
        board->auto_hint_system->StopAutoHint();
        board->auto_hint_system->PauseAutoHint();
    }
    // However the routine ends (stopped by a new deal, the win or the auto-finish), the
    // idle hint is not left paused by it.
    struct Resume {
        mx::Weak<SolitaireBoard> board;
        ~Resume() {
            if (SolitaireBoard* b = board.Get())
                if (b->auto_hint_system) b->auto_hint_system->ResumeAutoHint();
        }
    } resume{weak};
    // 2.
    co_await mx::WaitSeconds(kFastSeconds);
    // 3. 4. Each step reads the board afresh: a card the player moved meanwhile is gone.
    for (bool any = true; any;) {
        any = false;
        for (int i = 0; i <= board::kTableauCount; ++i) {
            board = weak.Get();
            if (!StillPlaying(board)) co_return;
            const board::PileId pile = i < board::kTableauCount ? board::Tableau(i) : board::kWaste;
            if (!board->AuxiliaryPoker(pile)) continue;
            any = true;
            // The auto-finish may have begun inside that step: it stopped this routine,
            // which takes no further step.
            if (!StillPlaying(board)) co_return;
            if (board->auto_hint_system) board->auto_hint_system->StartHint(board);
            co_await mx::WaitSeconds(kFastSeconds);
        }
    }
    board = weak.Get();
    if (board && board->auto_hint_system) {
        board->auto_hint_system->ResumeAutoHint();
        board->auto_hint_system->StartHint(board);
    }
}

mx::Routine AuxiliarySystem::LevelCompleted(SolitaireBoard* board) {
    if (board->hint_system) board->hint_system->StopHint();
    if (board->auto_hint_system) board->auto_hint_system->StopAutoHint();
    mx::Weak<SolitaireBoard> weak(board);
    while (SolitaireBoard* b = weak.Get()) {
        board::Game* game = b->game();
        if (!game || game->piles().FoundationCardCount() == board::kCardCount) break;
        co_await mx::WaitSeconds(duration);
        duration = std::max(duration - step_duration, min_duration);
        b = weak.Get();
        if (!b || !b->game()) break;
        if (!b->CollectOne()) {
            mx::log::Error("[Solitaire] end-of-deal collection could not go on");
            break;
        }
    }
}
