/*
 * Follows one card from press to release and turns the result into a tap, a core move or a return
 * to its pile. OnPokerBeginDrag asks the core for permission and starts DragPoker, which polls the
 * finger once a frame. A release short of the threshold goes to the board's Tap; a later one goes
 * to Drop, which offers the nearby piles to the core and calls GoHome when the core refuses. The
 * dragging flag admits one drag at a time.
 */
#include "board/view/BoardDrag.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/view/AutoHintSystem.hpp"
#include "board/view/CollectStack.hpp"
#include "board/view/HintSystem.hpp"
#include "board/view/NextOpenStack.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/NormalStack.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "framework/FingerTouchHelper.hpp"

namespace {

bool IsTableau(board::PileId p) {
    return board::IsPile(p) && board::KindOf(p) == board::PileKind::Tableau;
}

}  // namespace

mx::Vec2 BoardDrag::ScreenToLocal(const mx::Node* rect, mx::Vec2 screen) {
    mx::Vec2 local;
    mx::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, local);
    return local;
}

// Collects the piles of one sort whose anchor lies less than a card's width and height from the
// card, nearest first. Reach is measured in the board's local units, so it does not change with
// the board's scale. Whether the card fits there is left to the core.
std::vector<DefaultStack*> BoardDrag::Candidates(const SolitaireBoard& b, NormalPoker* card, bool tableau) {
    std::vector<std::pair<float, DefaultStack*>> kept;
    if (!card) return {};
    const mx::Vec3 card_world = card->node()->WorldPosition();
    const mx::Vec2 card_local = b.node()->InverseTransformPoint(card_world.xy());
    auto consider = [&](DefaultStack* s) {
        if (!s) return;
        const mx::Vec3 anchor_world = s->Anchor()->WorldPosition();
        const mx::Vec2 anchor_local = b.node()->InverseTransformPoint(anchor_world.xy());
        if (std::fabs(anchor_local.x - card_local.x) >= SolitaireBoard::POKER_SIZE_X ||
            std::fabs(anchor_local.y - card_local.y) >= SolitaireBoard::POKER_SIZE_Y)
            return;
        const float dx = anchor_world.x - card_world.x, dy = anchor_world.y - card_world.y;
        kept.emplace_back(std::sqrt(dx * dx + dy * dy), s);
    };
    if (tableau)
        for (NormalStack* s : b.normal_stacks) consider(s);
    else
        for (CollectStack* s : b.collect_stacks) consider(s);
    // Stable, so piles at equal distance keep the board's own order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<DefaultStack*> out;
    for (const auto& k : kept) out.push_back(k.second);
    return out;
}

void BoardDrag::OnPokerBeginDrag(NormalPoker* card, mx::PointerEventData& e) {
    if (!owner) return;
    SolitaireBoard& b = *owner;
    if (!b.Available() || !b.game_ || !card || dragging_) return;
    const int at = b.game_->piles().PileOf(card->Card());
    if (at < 0 || board::KindOf(static_cast<board::PileId>(at)) == board::PileKind::Stock) return;
    const auto pile = static_cast<board::PileId>(at);
    const bool foundation = board::KindOf(pile) == board::PileKind::Foundation;
    b.hint_system->StopHint();
    // For a foundation card the idle hint stays off during the drag, as both IdleHint calls below
    // leave it out; Drop or GoHome starts it again.
    if (foundation) b.auto_hint_system->StopAutoHint();
    board::Effects fx = b.game_->BeginDrag(pile, card->Card());
    b.Play(fx, BoardEffectPlayer::Cause::Tap);
    if (!fx.accepted) {
        if (!foundation) b.IdleHint();
        return;
    }
    // The idle hint restarts first, so the routine's hold on it lasts the whole drag.
    if (!foundation) b.IdleHint();
    // Set before the routine starts, so a second finger is turned away from here on.
    dragging_ = true;
    StartRoutine(DragPoker(mx::Weak<NormalPoker>(card), pile, e.pointer_id, e.press_position));
}

mx::Routine BoardDrag::DragPoker(mx::Weak<NormalPoker> card, board::PileId pile, int finger, mx::Vec2 start) {
    SolitaireBoard& b = *owner;
    // Clears the flag on every way out, also when the routine is stopped and its frame destroyed.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{dragging_};
    mx::Node* ref = b.Stack(pile)->node();
    b.auto_hint_system->PauseAutoHint();
    const mx::Vec2 touch = ScreenToLocal(ref, start);
    bool begun = false;
    mx::Vec3 offset;
    std::vector<mx::Weak<NormalPoker>> run;
    for (;;) {
        co_await mx::EndOfFrame{};
        // The card may have gone during the wait, so it is looked up again each frame before use.
        NormalPoker* c = card.Get();
        if (!c || !b.game_) {
            if (b.game_) b.game_->CancelDrag(pile);
            co_return;
        }
        mx::Touch t;
        const bool down = FingerTouchHelper::Contains(finger, t);
        if (!begun) {
            if (!down) {
                // Released before it moved far enough: a tap, routed by the card's pile now.
                b.game_->CancelDrag(pile);
                b.auto_hint_system->ResumeAutoHint();
                // Cleared by hand because Leave acts only when the routine ends, and Tap would
                // still find a drag under way.
                dragging_ = false;
                const int now = b.game_->piles().PileOf(c->Card());
                if (now >= 0) b.Tap(c, static_cast<board::PileId>(now));
                co_return;
            }
            const mx::Vec2 d = t.position - start;
            // Straight-line distance in screen units: 3 across and 4 down count as 5. Exactly at
            // the threshold is still a tap.
            if (std::sqrt(d.x * d.x + d.y * d.y) <= SolitaireBoard::kDragThreshold) continue;
            begun = true;
            // A tween still running would go on writing the position that the finger now sets.
            c->KillTweens();
            run.emplace_back(c);
            if (IsTableau(pile)) {
                bool above = false;
                for (board::CardId id : b.game_->NextPokers(pile, c->Card())) {
                    NormalPoker* p = b.pokers_[id];
                    if (!p) continue;
                    if (p == c) {
                        above = true;
                        continue;
                    }
                    p->KillTweens();
                    // Only cards listed after the held one join the run. As its children they
                    // follow it without being moved themselves.
                    if (above) {
                        p->node()->SetParent(c->node(), true);
                        run.emplace_back(p);
                    }
                }
            }
            c->node()->SetParent(b.node(), true);
            c->node()->SetAsLastSibling();
            // Lifts the held card above the orders counted up from the board's layer, such as
            // those GoHome hands out.
            c->SetSortingOrder(b.GetLayer() + board::kCardCount, 0);
            // Position is in the board's space and touch in the pile's; the constant shift between
            // them is absorbed here, as long as both share scale and rotation. With touch (10, 20)
            // and card (110, -80) the offset is (100, -100), so a finger at (15, 20) puts the card
            // at (115, -80). Measuring from the press point keeps the grip where the finger first
            // landed.
            offset = c->node()->position - mx::Vec3(touch);
        }
        if (!down) {
            std::vector<NormalPoker*> cards;
            // Views destroyed meanwhile are left out, which makes the run shorter than the core's
            // list, and Drop then refuses the move.
            for (const auto& w : run)
                if (NormalPoker* p = w.Get()) cards.push_back(p);
            dragging_ = false;
            Drop(c, pile, cards);
            co_return;
        }
        const mx::Vec2 local = ScreenToLocal(ref, t.position);
        c->node()->position = mx::Vec3{local.x + offset.x, local.y + offset.y, 0};
    }
}

void BoardDrag::Drop(NormalPoker* card, board::PileId pile, const std::vector<NormalPoker*>& run) {
    if (!owner) return;
    SolitaireBoard& b = *owner;
    b.auto_hint_system->ResumeAutoHint();
    card->ClearSortingOrder();
    const board::CardId c = card->Card();
    const board::CardList on_pile = b.game_->NextPokers(pile, c);
    // The core's cards from the held one onward must match the run in number and order. If the run
    // took 9, 8, 7 and the pile now gives 9, 8, the move is off.
    bool still = on_pile.Size() == run.size() && !on_pile.Empty();
    for (std::size_t i = 0; still && i < run.size(); ++i) still = on_pile[i] == run[i]->Card();
    if (!still) {
        // Something took the held card while it was dragged: no move, every card to its slot.
        mx::log::Warningf("[Solitaire] dragged card {} is no longer where the drag took it from; no move",
                          static_cast<int>(c));
        b.game_->CancelDrag(pile);
        b.SnapAll();
        b.IdleHint();
        return;
    }
    board::Move m{board::Move::Kind::Drop, pile, c};
    auto add = [&m](DefaultStack* s) {
        // Piles beyond the move's fixed room are left out; those are the last added, the farthest
        // of the second group.
        if (m.target_count < m.targets.size()) m.targets[m.target_count++] = s->pile_id;
    };
    const bool foundation_first = board::KindOf(pile) != board::PileKind::Foundation;
    for (int pass = 0; pass < 2; ++pass) {
        // From the tableau or waste, pass 0 gives true == true, the foundations, and pass 1 false
        // == true, the tableau. From a foundation the two swap, so the tableau comes first.
        const bool collect = (pass == 0) == foundation_first;
        for (DefaultStack* s : Candidates(b, card, !collect)) add(s);
    }
    board::Effects fx = b.game_->apply(m);
    if (fx.accepted) {
        b.Play(fx, BoardEffectPlayer::Cause::Drop);
        b.IdleHint();
    } else {
        b.Play(fx, BoardEffectPlayer::Cause::Drop);
        GoHome(card, pile, run);
    }
}

// Returns a refused run to the pile it came from. The core has moved nothing, so the piles still
// describe where each card belongs.
void BoardDrag::GoHome(NormalPoker* card, board::PileId pile, const std::vector<NormalPoker*>& run) {
    if (!owner) return;
    SolitaireBoard& b = *owner;
    const board::Piles& piles = b.game_->piles();
    const int layer = b.GetLayer();
    switch (board::KindOf(pile)) {
        case board::PileKind::Tableau:
            static_cast<NormalStack*>(b.Stack(pile))->RevokePokers(piles);
            // Rising orders keep the run overlapping correctly on its way back: three cards get
            // layer, layer + 1 and layer + 2.
            for (std::size_t i = 0; i < run.size(); ++i)
                run[i]->SetSortingOrder(layer + static_cast<int>(i), DefaultStack::kOrderSeconds);
            break;
        case board::PileKind::Waste:
            card->SetSortingOrder(layer, DefaultStack::kOrderSeconds);
            // Re-parented with its world position kept, so the card starts back from where it was
            // let go.
            card->node()->SetParent(b.next_open_stack->node(), true);
            b.next_open_stack->RevokePokers(piles);
            break;
        case board::PileKind::Foundation:
            card->SetSortingOrder(layer, DefaultStack::kOrderSeconds);
            // The parent must change before MoveTo, whose target of zero is the pile's own origin.
            card->node()->SetParent(b.Stack(pile)->node(), true);
            card->MoveTo({0, 0, 0}, PokerMotion::Curved);
            break;
        // Not reached by a drag, since OnPokerBeginDrag turns stock cards away.
        case board::PileKind::Stock:
            break;
    }
    b.IdleHint();
}
