/*
 * Turns a list of core effects into animation by walking it once, front to back, while the core's
 * piles already hold the state to be shown. Neighbouring moves between the same two piles are
 * gathered into one flight; other effects are handled singly, by a card view, a pile view or one
 * of the board's systems. Layouts read the core's current piles, so a view's card list is only
 * bookkeeping and can be rebuilt from the core whenever animation cannot follow. Finish checks
 * wait until the list has been played.
 */
#include "board/view/BoardEffectPlayer.hpp"

#include <string_view>
#include <vector>

#include "app/GameData.hpp"
#include "board/core/CollectSoundSystem.hpp"
#include "board/view/AutoHintSystem.hpp"
#include "board/view/AuxiliarySystem.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/MovesSystem.hpp"
#include "board/view/NextHideStack.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/NormalStack.hpp"
#include "board/view/ScoreSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "board/view/TimingSystem.hpp"
#include "engine/Weak.hpp"
#include "screens/PlayScene.hpp"

namespace {

// The sound arrives as a plain effect value cast to the enum, so a number outside the listed cases
// is possible and falls through to the button click.
const char* SoundKey(board::Sound s) {
    switch (s) {
        case board::Sound::MoveCard:
            return "move_card";
        case board::Sound::DontMoveCard:
            return "dont_move_card";
        case board::Sound::FanCard:
            return "fan_card";
        case board::Sound::Button:
            return "button";
    }
    return "button";
}

// IsPile is tested first so that KindOf is never asked about a number that names no pile;
// PlayMoves passes its source pile here without having checked it.
bool IsTableau(board::PileId p) {
    return board::IsPile(p) && board::KindOf(p) == board::PileKind::Tableau;
}

}  // namespace

// Each pile takes its cards from the board's table by card number, not from its old list, so it
// does not matter which view held a card before. The stock's image and the remaining-card display
// follow once all piles are in place.
void BoardEffectPlayer::SnapAll() {
    SolitaireBoard& b = board_;
    if (!b.game_) return;
    auto lookup = [&b](board::CardId c) { return b.pokers_[c]; };
    for (board::PileId p = 0; p < board::kPileCount; ++p) b.Stack(p)->SnapToCore(b.game_->piles(), lookup);
    b.next_hide_stack->UpdateBackground(b.game_->piles());
    b.RefreshRemainPoker();
}

void BoardEffectPlayer::PlayMoves(const board::Effects& fx, std::size_t& i, Cause cause) {
    SolitaireBoard& b = board_;
    const board::Effect& first = fx[i];
    const board::PileId from = first.from;
    const board::PileId to = first.to;
    std::vector<NormalPoker*> cards;
    // A draw turns each card as it moves: those turns belong to the group, which must
    // arrive together (one curve each, drawn at L + i).
    std::vector<board::Effect> turns;
    // A turn joins the group only when the effect just before it moved the same card between the
    // same piles. Drawing A, B and C as move A, turn A, move B, turn B, move C, turn C gives three
    // cards and three turns; the turn of a card uncovered on the source pile has another card
    // number, ends the group and is left to Play.
    for (; i < fx.Size(); ++i) {
        const board::Effect& e = fx[i];
        if (e.kind == board::EffectKind::Moved && e.from == from && e.to == to) {
            if (NormalPoker* p = b.pokers_[e.card]) cards.push_back(p);
        } else if (e.kind == board::EffectKind::Turned && i > 0 &&
                   fx[i - 1].kind == board::EffectKind::Moved && fx[i - 1].card == e.card &&
                   fx[i - 1].from == from && fx[i - 1].to == to) {
            turns.push_back(e);
        } else {
            break;
        }
    }
    // The loop stops one past the group, and Play's own loop adds one again. The first effect is
    // always a matching move, so this cannot drop below the starting index.
    --i;
    for (const board::Effect& e : turns)
        if (NormalPoker* p = b.pokers_[e.card]) p->SetFace(e.value != 0, true);
    if (cards.empty() || !board::IsPile(to)) return;
    const board::Piles& piles = b.game_->piles();
    // The cards come off every pile's list, not just the source's, so none is left in two lists
    // even if the views were out of step with the core.
    for (board::PileId p = 0; p < board::kPileCount; ++p) b.Stack(p)->Remove(cards);
    for (NormalPoker* c : cards) c->ClearSortingOrder();
    // The landing callbacks run after this method has returned, when the board or a card may be
    // gone, so they hold weak references and look the board up again.
    mx::Weak<SolitaireBoard> self(&b);
    switch (board::KindOf(to)) {
        case board::PileKind::Tableau:
            // An undo puts cards back without the pulse of a player's move.
            if (cause == Cause::Undo)
                static_cast<NormalStack*>(b.Stack(to))->StepAppendPokers(cards, piles);
            else
                static_cast<NormalStack*>(b.Stack(to))->AppendPokers(cards, piles);
            break;
        case board::PileKind::Foundation: {
            auto* f = static_cast<CollectStack*>(b.Stack(to));
            if (cause == Cause::Tap || cause == Cause::Drop || cause == Cause::Collect) {
                for (NormalPoker* c : cards) {
                    mx::Weak<NormalPoker> weak(c);
                    f->AppendPoker(c, piles, [self, weak] {
                        if (SolitaireBoard* s = self.Get()) s->HandOverTokens(weak.Get());
                    });
                }
            } else {
                // The callback needs its own list, since the local vector of cards ends with this
                // call; one callback then hands over the tokens of the whole group.
                std::vector<mx::Weak<NormalPoker>> weak(cards.begin(), cards.end());
                f->StepAppendPokers(cards, piles, [self, weak] {
                    if (SolitaireBoard* s = self.Get())
                        for (const auto& w : weak) s->HandOverTokens(w.Get());
                });
            }
            break;
        }
        case board::PileKind::Waste:
            // Only a draw brings cards here by a move; a card coming back (undo) joins
            // the fan, which is laid out straight.
            if (from == board::kStock && cause != Cause::Undo)
                b.next_open_stack->AppendPokers(cards, piles);
            else
                b.next_open_stack->StepAppendPokers(cards, piles);
            break;
        case board::PileKind::Stock:
            // A drawn card taken back curves home (a recycle is played on its own).
            b.next_hide_stack->StepAppendPokers(cards, piles);
            break;
    }
    // Remove does no layout, so the pile the cards left has to be laid out here.
    if (IsTableau(from)) static_cast<NormalStack*>(b.Stack(from))->RevokePokers(piles);
    // A waste card played by a drop leaves the fan as it is; every other change re-fans.
    if (from == board::kWaste && cause != Cause::Drop) b.next_open_stack->RevokePokers(piles);
    // The stock's image depends on whether the waste holds cards, so it is refreshed when either
    // pile gains or loses some.
    if (from == board::kWaste || to == board::kWaste || from == board::kStock || to == board::kStock)
        b.next_hide_stack->UpdateBackground(piles);
}

// Does nothing between deals, when there is no game.
void BoardEffectPlayer::Play(const board::Effects& fx, Cause cause) {
    SolitaireBoard& b = board_;
    if (!b.game_) return;
    bool check_open = false;
    bool collected = false;
    for (std::size_t i = 0; i < fx.Size(); ++i) {
        const board::Effect& e = fx[i];
        // Card numbers run up to and including kCardCount; a larger one gives no view, and the
        // cases below test for that.
        NormalPoker* card = e.card <= board::kCardCount ? b.pokers_[e.card] : nullptr;
        switch (e.kind) {
            case board::EffectKind::Moved:
                PlayMoves(fx, i, cause);
                break;
            case board::EffectKind::Turned:
                // Only turns that PlayMoves did not take into a group reach this case. A value
                // other than zero means face up.
                if (card) card->SetFace(e.value != 0, true);
                break;
            case board::EffectKind::Refused:
                if (card) card->Punch();
                break;
            case board::EffectKind::PlaySound:
                b.PlaySound(SoundKey(static_cast<board::Sound>(e.value)));
                break;
            case board::EffectKind::CollectSound:
                b.PlaySound(board::CollectSoundSystem::SoundKey(e.value));
                break;
            case board::EffectKind::ScoreApplied:
                if (b.score_system) b.score_system->Play(e, card ? card->node() : nullptr);
                break;
            case board::EffectKind::TokenCollected:
                break;  // handed over when the card lands
            case board::EffectKind::Recycled: {
                // The list is copied before it is cleared because the receiving pile needs the
                // pointers, and cleared so that the cards are not listed in both piles.
                std::vector<NormalPoker*> cards = b.next_open_stack->current_pokers;
                b.next_open_stack->current_pokers.clear();
                b.next_hide_stack->RecyclePokers(cards, b.game_->piles());
                break;
            }
            case board::EffectKind::Unrecycled: {
                std::vector<NormalPoker*> cards = b.next_hide_stack->current_pokers;
                b.next_hide_stack->current_pokers.clear();
                // Dealt back as a draw of them all: each turns up and curves to the fan.
                for (NormalPoker* c : cards) c->SetFace(true, true);
                b.next_open_stack->AppendPokers(cards, b.game_->piles());
                b.next_hide_stack->UpdateBackground(b.game_->piles());
                break;
            }
            case board::EffectKind::AllFaceUp:
            case board::EffectKind::FaceDownAgain:
                // Both effects ask for the same check, which is made once after the loop however
                // many of them the list holds.
                check_open = true;
                break;
            case board::EffectKind::AllCollected:
                collected = true;
                break;
            case board::EffectKind::FirstMove:
                b.is_first_poker_completed = true;
                if (b.play_scene) b.play_scene->SetMagicState();
                break;
            case board::EffectKind::PlayStarted:
                b.PlayerStart();
                break;
            case board::EffectKind::LevelEasy:
                if (b.moves_system)
                    b.moves_system->Play(e);
                else
                    GameData::Get().level_easy = true;
                break;
            case board::EffectKind::Lost:
                if (b.auto_hint_system) b.auto_hint_system->PauseAutoHint();
                b.SendResult(b.game_->Result());
                break;
            case board::EffectKind::AutoCollect:
                if (b.auxiliary_system) b.auxiliary_system->StartAuxiliary(&b);
                break;
            case board::EffectKind::SecondShown:
            case board::EffectKind::FishStart:
                if (b.timing_system) b.timing_system->Play(e);
                break;
            case board::EffectKind::HistoryDropped:
                SnapAll();
                break;
        }
    }
    // A truncated list lacks some effects, so the views may have missed moves; placing everything
    // from the core makes up for them before the finish checks run.
    if (fx.truncated) SnapAll();
    if (collected) b.LevelCompletedByAllPokerCollect();
    if (check_open) b.LevelCompletedByAllPokerOpen();
}
