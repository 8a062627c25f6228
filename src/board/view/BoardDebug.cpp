/*
 * Puts view-only event tokens on tableau cards and forces a win for the debug panel. Tokens are
 * kept as bits per card in an array that the board empties card by card. The instant win changes
 * the core first and leaves the views to a routine, which lays them out from the finished piles
 * before the win sequence plays.
 */
#include "board/view/BoardDebug.hpp"

#include <string>

#include "board/view/AutoHintSystem.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Random.hpp"
#include "screens/PlayScene.hpp"

#if MX_DEBUG_PANEL
void BoardDebug::DebugActivity() {
    SolitaireBoard& b = board_;
    if (!b.game_) return;
    for (int i = 0; i < board::kTableauCount; ++i)
        for (board::CardId c : b.game_->piles()[board::Tableau(i)]) {
            const int r = mx::Random::Range(0, 100);
            NormalPoker* p = b.pokers_[c];
            // The remainder picks the outcome: 42 gives 0, a puzzle token; 43 gives 1, a
            // battle-pass token; 44 gives 2, none.
            if (!p || r % 3 == 2) continue;
            const auto kind = r % 3 == 0 ? board::TokenKind::Puzzle : board::TokenKind::BattlePass;
            const auto bit = static_cast<std::uint8_t>(kind);
            // A card holds at most one token of a kind, whether the core's or ours. Another call
            // may still add the other kind.
            if ((b.game_->Tokens(c) | tokens_[c]) & bit) continue;
            tokens_[c] = static_cast<std::uint8_t>(tokens_[c] | bit);
            p->SetTokens(static_cast<std::uint8_t>(b.game_->Tokens(c) | tokens_[c]));
        }
}

#endif

// Built without the debug panel too, where nothing sets a bit and the answer is 0. Clearing on
// read keeps a card that lands a second time from handing over the same token again.
std::uint8_t BoardDebug::TakeTokens(board::CardId c) {
    const std::uint8_t t = tokens_[c];
    tokens_[c] = 0;
    return t;
}

#if MX_DEBUG_PANEL
void BoardDebug::DebugLevelCompleted() {
    SolitaireBoard& b = board_;
    if (!b.game_ || !b.Available()) return;
    b.PlayerStart();
    board::Effects fx = b.game_->LevelCompleted();
    if (!fx.accepted) return;
    b.progress_ = SolitaireBoard::Progress::Finishing;
    b.auto_hint_system->StopAutoHint();
    if (b.visable_level_completed) b.win_.HideOffer(false);
    // The cards are laid out from the piles (SnapAll), not flown along these moves.
    b.game_->CollectAllByRank();
    b.StartRoutine(DebugLevelCompletedRunning());
}

// The core's piles are already complete when this starts, so SnapAll puts the views straight onto
// the foundations. The blocker covers only the half second before the win sequence.
mx::Routine BoardDebug::DebugLevelCompletedRunning() {
    SolitaireBoard& b = board_;
    std::string blocker;
    if (b.play_scene) blocker = b.play_scene->AppendGraphicRaycaster();
    for (NormalPoker* p : b.pokers_)
        if (p) p->StartAlpha(1);
    b.SnapAll();
    for (NormalPoker* p : b.pokers_)
        if (p) p->PunchScale();
    b.win_.SlideBarAway();
    co_await mx::WaitSeconds(0.5);
    if (b.play_scene) b.play_scene->DeleteGraphicRaycaster(blocker);
    co_await b.win_.LevelCompletedAnimationRunning(true);
}
#endif
