/*
 * Plays two kinds of core move as timed routines: a rescue that sends one fitting card to its
 * foundation, and a magic card that can send several. The core changes its piles in one step and
 * the effects it returns drive the pictures, so a routine cut short can be put right from the
 * core. A card goes through TakeOut, a flight and Land, and AfterRun follows once the run is over.
 * A Running guard lives as long as the main routine and undoes the input block, the hint pause and
 * the wand however it ends.
 */
#include "board/view/ResurrectionSystem.hpp"

#include <array>

#include "board/core/CollectSoundSystem.hpp"

#include "board/view/AutoHintSystem.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/NormalStack.hpp"
#include "board/view/ScoreSystem.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/PlayScene.hpp"

namespace {

constexpr float kGrow = 0.15f;
constexpr float kStep = 0.15f;
constexpr float kShrink = 0.25f;
// Shorter than the 0.3 s flip, so the turn overlaps the spin. The two waits add up to 0.1 + 0.25 =
// 0.35 s, so the face is showing before the flight starts.
constexpr float kTurnWait = 0.1f;
// Shorter than the spin that starts with it, so waiting for the spin covers the rise too.
constexpr float kRiseSeconds = 0.15f;
constexpr float kSpinSeconds = 0.25f;
constexpr float kFlight = 0.25f;

void Spin(mx::Node* n, float seconds) {
    // The tween runs to 360, so it needs a start at 0: from a leftover 360 the card would not turn
    // at all.
    n->rotation_y = 0;
    mx::BindTween<float>(
        n, [](mx::Node& x) { return x.rotation_y; }, [](mx::Node& x, float v) { x.rotation_y = v; }, 360.f,
        seconds)
        .OnComplete([w = mx::Weak<mx::Node>(n)] {
            // 360 looks the same as 0, and the reset leaves the next spin a full turn. The node
            // may be destroyed before the tween ends, hence the weak handle.
            if (mx::Node* x = w.Get()) x->rotation_y = 0;
        });
}

}  // namespace

// ---------------------------------------------------------------- the guard

ResurrectionSystem::Running::Running(ResurrectionSystem& owner, SolitaireBoard* board)
    : owner_(&owner), board_(board) {
    owner.resurrection_running = true;
    // The returned value is kept so that the destructor takes away this same raycaster.
    if (board->play_scene) blocker_ = board->play_scene->AppendGraphicRaycaster();
    if (board->auto_hint_system) board->auto_hint_system->PauseAutoHint();
}

ResurrectionSystem::Running::~Running() {
    // Owner and board are held weakly because the guard may be destroyed along with the routine
    // after either has gone.
    ResurrectionSystem* owner = owner_.Get();
    if (owner) {
        owner->resurrection_running = false;
        if (mx::Node* wand = owner->wand_.Get()) mx::Destroy(wand);
        owner->wand_.Reset();
    }
    SolitaireBoard* board = board_.Get();
    // A board on its way out gets no new layout and no restarted hints.
    if (!board || board->IsPendingDestroy()) return;
    if (!finished_) {
        // Cut short: the cards in flight go where the core already has them.
        for (int c = 1; c <= board::kCardCount; ++c)
            if (NormalPoker* p = board->Poker(static_cast<board::CardId>(c))) {
                // The guard does not know which cards were in flight, so all card views are put
                // straight. A spin may have stopped part way, and an order set for 0 seconds stays
                // until it is cleared.
                p->node()->rotation_y = 0;
                p->ClearSortingOrder();
            }
        board->SnapAll();
    }
    // Runs for finished and cut-short routines alike, to match the pause in the constructor.
    if (board->auto_hint_system) {
        board->auto_hint_system->ResumeAutoHint();
        board->auto_hint_system->StartHint(board);
    }
    if (board->play_scene && !blocker_.empty()) board->play_scene->DeleteGraphicRaycaster(blocker_);
}

// ---------------------------------------------------------------- entry points

bool ResurrectionSystem::CanResurrection(const SolitaireBoard* board) {
    if (!board || !board->game() || !board->Available()) return false;
    if (board->resurrection_system && board->resurrection_system->resurrection_running) return false;
    return board->game()->FindResult().has_value();
}

void ResurrectionSystem::Resurrection(SolitaireBoard* board) {
    // Tested here as well as in CanResurrection, since a caller may come without asking first and
    // a second rescue must not start over a running one.
    if (resurrection_running || !board || !board->game() || !board->Available()) return;
    std::optional<ResurrectionResult> found = board->game()->FindResult();
    if (!found) {
        mx::log::Warning("[Solitaire] no card fits a foundation; the rescue does nothing");
        return;
    }
    StartRoutine(ResurrectionRunning(board, *found));
}

void ResurrectionSystem::Stop(SolitaireBoard* board) {
    (void)board;
    // Each routine's guard puts things back as it goes.
    StopAllRoutines();
}

// ---------------------------------------------------------------- shared steps

NormalPoker* ResurrectionSystem::TakeOut(SolitaireBoard& board, board::CardId c, board::PileId from,
                                         const board::Effects& fx) {
    // Runs after the core's move, so piles already lacks the card. The moving card's own turn is
    // left out below because the callers animate it. PlayMagic passes the same effects for each
    // card, which does no harm: SetFace ignores a card that already has the state.
    NormalPoker* card = board.Poker(c);
    if (!card) return nullptr;
    if (DefaultStack* s = board.Stack(from)) s->Remove(card);
    const board::Piles& piles = board.game()->piles();
    // The pile's new top turns up as the core turned it.
    for (const board::Effect& e : fx)
        if (e.kind == board::EffectKind::Turned && e.card != c && piles.PileOf(e.card) == from)
            if (NormalPoker* p = board.Poker(e.card)) p->SetFace(e.value != 0, true);
    // Spacing depends on the cards that remain, so these two kinds of pile are laid out again.
    if (board::KindOf(from) == board::PileKind::Tableau)
        static_cast<NormalStack*>(board.Stack(from))->RevokePokers(piles);
    else if (from == board::kWaste)
        board.next_open_stack->RevokePokers(piles);
    board.RefreshRemainPoker();
    return card;
}

void ResurrectionSystem::Land(SolitaireBoard& board, NormalPoker* card, board::PileId to) {
    // The card comes from a weak handle and may be null, in which case nothing lands.
    if (!card || !board.game()) return;
    card->node()->rotation_y = 0;
    card->ClearSortingOrder();
    DefaultStack* f = board.Stack(to);
    auto lookup = [&board](board::CardId c) { return board.Poker(c); };
    // The whole foundation is placed from the core's order, and only then are the tokens handed
    // over, so they leave from the card's final place.
    f->SnapToCore(board.game()->piles(), lookup);
    board.HandOverTokens(card);
}

void ResurrectionSystem::AfterRun(SolitaireBoard& board, const board::Effects& fx) {
    // The start of play is reported before the completion checks, as one run can both start a game
    // and finish it.
    for (const board::Effect& e : fx)
        if (e.kind == board::EffectKind::PlayStarted) board.PlayerStart();
    board.RefreshRemainPoker();
    board.LevelCompletedByAllPokerOpen();
    board.LevelCompletedByAllPokerCollect();
}

// ---------------------------------------------------------------- the rescue

mx::Routine ResurrectionSystem::ResurrectionRunning(SolitaireBoard* board, ResurrectionResult found) {
    // Declared before the first exit, so each co_return below goes through its cleanup.
    Running running(*this, board);
    mx::Weak<SolitaireBoard> weak_board(board);
    NormalPoker* card = board->Poker(found.normal_poker);
    if (!card) co_return;
    mx::Weak<NormalPoker> weak_card(card);
    const int layer = board->GetLayer() + kRaisedLayer;

    // 3. The wand, beside the card on the side facing the board's middle.
    const mx::Vec3 at = card->node()->WorldPosition();
    // True when the wand stands to the card's left. A card at x 120 gets a negative x offset, one
    // at x -120 a positive one.
    const bool left = at.x >= 0;
    mx::Node* wand = nullptr;
    if (auto t = LoaderHelper::GetAsset<mx::Template>(kWand)) wand = t->Instantiate(node());
    if (!wand) mx::log::Warning("[Solitaire] super_magic_ui.prefab is missing; the rescue runs without its wand");
    // Kept in the member so that the guard can destroy the wand if the routine is stopped.
    wand_ = wand;
    if (wand) {
        wand->SetWorldPosition(at);
        wand->position += mx::Vec3{left ? -kWandOffset : kWandOffset, -kWandOffset, 0};
        ParticleSystemHelper::UpdateLayer(wand, static_cast<std::int16_t>(layer));
        wand->scale = {0.5f, 0.5f, 1};
        mx::DOScale(wand, 1.2f, kGrow);
        co_await mx::WaitSeconds(kGrow);
        // 4. The wiggle.
        mx::DOScale(wand, 0.8f, kStep);
        co_await mx::WaitSeconds(kStep);
        mx::DOScale(wand, 1.f, kStep);
        co_await mx::WaitSeconds(kStep);
        wand->rotation_z = left ? 20.f : -20.f;
        for (float to : left ? std::array{50.f, 10.f, 30.f} : std::array{-10.f, 30.f, 10.f}) {
            mx::DORotateZ(wand, to, kStep);
            co_await mx::WaitSeconds(kStep);
        }
        // Not waited for: the 0.25 s shrink runs beside the card's spin, which lasts as long, and
        // the wand is destroyed after that.
        mx::DOScale(wand, 0.f, kShrink);
    }
    // 5. The core makes the move now (locks included); the cards show it from here.
    SolitaireBoard* b = weak_board.Get();
    if (!b || !b->game()) co_return;
    // With a wand this comes 0.9 s after the card was picked: 0.15 to grow, 0.3 for two scale
    // steps, 0.45 for three turns. The steps below still use the piles in found, so the pick has
    // to hold over that time.
    const board::Effects fx = b->game()->Resurrection();
    if (!fx.accepted) {
        // A refused move changed nothing, so the guard has no cards to snap back.
        running.Finished();
        co_return;
    }
    b->PlaySound("use_magic_wand");
    // 0 seconds keeps the card raised through the flight until Land or the guard clears it.
    card->SetSortingOrder(layer, 0);
    if (!card->Available()) {
        card->OpenPokerFront();
        co_await mx::WaitSeconds(kTurnWait);
    }
    // 6.
    b->RefreshRemainPoker();
    mx::DOLocalMoveY(card->node(), card->node()->position.y + kRise, kRiseSeconds);
    Spin(card->node(), kSpinSeconds);
    co_await mx::WaitSeconds(kSpinSeconds);
    // 7.
    if (mx::Node* w = wand_.Get()) mx::Destroy(w);
    // The board or the card may have been destroyed during the wait.
    b = weak_board.Get();
    card = weak_card.Get();
    if (!b || !card) co_return;
    TakeOut(*b, found.normal_poker, found.start_stack, fx);
    // Under the foundation's node, the local target (0, 0, 0) of the flight is the foundation's
    // origin.
    card->node()->SetParent(b->Stack(found.collect_stack)->node(), true);
    TransformExtension::DOLocalBeizer(card->node(), mx::Vec3{0, 0, 0}, kFlight);
    co_await mx::WaitSeconds(kFlight);
    // 8.
    b = weak_board.Get();
    if (!b) co_return;
    Land(*b, weak_card.Get(), found.collect_stack);
    // Set before AfterRun, so the guard does not snap the cards over whatever the completion
    // checks begin.
    running.Finished();
    AfterRun(*b, fx);
}

// ---------------------------------------------------------------- the magic card

mx::Routine ResurrectionSystem::PlayMagic(SolitaireBoard* board, int remove_number) {
    if (!board || !board->game()) co_return;
    Running running(*this, board);
    mx::Weak<SolitaireBoard> weak_board(board);
    // All the cards move in the core here; the loop only shows them one after another.
    const board::Effects fx = board->game()->PlayMagic(remove_number);
    int sound_at = 0;
    for (std::size_t i = 0; i < fx.Size(); ++i) {
        const board::Effect& e = fx[i];
        if (e.kind != board::EffectKind::Moved || board::KindOf(e.to) != board::PileKind::Foundation) continue;
        SolitaireBoard* b = weak_board.Get();
        if (!b) co_return;
        NormalPoker* card = b->Poker(e.card);
        if (!card) continue;
        const bool was_down = !card->Available();
        // Its collect sound is the next one the core listed.
        int sound = 0;
        // Takes the first unused sound listed after this move. With moves at 0 and 1 and sounds at
        // 2 and 3, the first card takes 2 and sets sound_at to 3, so the second takes 3. With none
        // left, sound stays 0 and the card lands silently.
        for (std::size_t k = static_cast<std::size_t>(sound_at); k < fx.Size(); ++k)
            if (fx[k].kind == board::EffectKind::CollectSound && k > i) {
                sound = fx[k].value;
                sound_at = static_cast<int>(k) + 1;
                break;
            }
        TakeOut(*b, e.card, e.from, fx);
        // The flight is a routine of its own, so the next card leaves after the gap without
        // waiting for this one to land.
        StartRoutine(MagicCard(weak_board, mx::Weak<NormalPoker>(card), e.to, was_down, sound));
        co_await mx::WaitSeconds(board::Game::kMagicCardGap);
    }
    // A flight takes 0.25 + 0.25 = 0.5 s, or 0.6 s for a card that was face down; the tail gives
    // the last ones time to land.
    co_await mx::WaitSeconds(kMagicTail);
    SolitaireBoard* b = weak_board.Get();
    if (!b) co_return;
    running.Finished();
    // Anything still in the air lands where the core has it.
    b->SnapAll();
    AfterRun(*b, fx);
}

mx::Routine ResurrectionSystem::MagicCard(mx::Weak<SolitaireBoard> board, mx::Weak<NormalPoker> weak_card,
                                          board::PileId to, bool was_down, int sound) {
    // Has no guard of its own. StopAllRoutines ends it together with PlayMagic, whose guard then
    // settles the cards.
    NormalPoker* card = weak_card.Get();
    SolitaireBoard* b = board.Get();
    if (!card || !b) co_return;
    card->SetSortingOrder(b->GetLayer() + kRaisedLayer, 0);
    if (was_down) {
        card->OpenPokerFront();
        co_await mx::WaitSeconds(kTurnWait);
    }
    if (!(card = weak_card.Get())) co_return;
    mx::DOLocalMoveY(card->node(), card->node()->position.y + kRise, kRiseSeconds);
    Spin(card->node(), kSpinSeconds);
    co_await mx::WaitSeconds(kSpinSeconds);
    // The core's points for this card fall due now, as a label over it.
    b = board.Get();
    if (!(card = weak_card.Get()) || !b) co_return;
    card->node()->SetParent(b->Stack(to)->node(), true);
    TransformExtension::DOLocalBeizer(card->node(), mx::Vec3{0, 0, 0}, kFlight).SetEase(mx::Ease::InOutQuad);
    co_await mx::WaitSeconds(kFlight);
    b = board.Get();
    if (!b) co_return;
    Land(*b, weak_card.Get(), to);
    // Played after landing, so the sound falls together with the card's arrival.
    if (sound > 0) b->PlaySound(board::CollectSoundSystem::SoundKey(sound));
}
