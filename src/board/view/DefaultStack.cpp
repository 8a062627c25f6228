/*
 * Keeps a pile's card views in step with the core's pile. The derived view's Slots turns the core
 * state into positions, and every layout path here places cards by their index in the core's list,
 * not by their place in current_pokers. The core state must therefore already include a move when
 * Arrive or Relayout animates it. Arrive adds cards by flight, Relayout moves those present, while
 * SnapToCore and StartReplay rebuild the list with no flight.
 */
#include "board/view/DefaultStack.hpp"

#include <algorithm>
#include <memory>

#include "board/view/ReplaySystem.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"

mx::Vec3 DefaultStack::HintPosition(mx::Node* game_transform, const board::Piles& /*piles*/) const {
    // The pile's origin, taken into the space of game_transform's parent.
    mx::Node* space = game_transform ? game_transform->Parent() : nullptr;
    const mx::Vec2 world = node()->TransformPoint({0, 0});
    // With no parent to convert into, the world point itself is returned.
    const mx::Vec2 local = space ? space->InverseTransformPoint(world) : world;
    return {local.x, local.y, 0};
}

mx::Vec3 DefaultStack::SlotOf(const board::Piles& piles, std::size_t index) const {
    const std::vector<mx::Vec3> slots = Slots(piles);
    // An index past the end gets the last slot: with 5 slots, index 7 gives slot 4. An empty pile
    // gives the origin.
    if (index < slots.size()) return slots[index];
    return slots.empty() ? mx::Vec3{} : slots.back();
}

mx::Vec3 DefaultStack::NextSlot(const board::Piles& piles) const {
    // Works on a copy, so the trial card never reaches the core's state.
    board::Piles grown = piles;
    const board::CardList& cards = piles[pile_id];
    // The slot of one more face-up card on top (a stand-in card number; only faces count).
    board::CardId extra = 0;
    // Card numbers start at 1, so 0 means none was found. When every card already lies on a pile,
    // the pile's own top number is pushed a second time, or 1 if the pile is empty.
    for (int c = 1; c <= board::kCardCount && !extra; ++c)
        if (grown.PileOf(static_cast<board::CardId>(c)) < 0) extra = static_cast<board::CardId>(c);
    if (!extra) extra = cards.Empty() ? 1 : cards.Top();
    grown[pile_id].PushBack(extra);
    grown.face_up[extra] = true;
    const std::vector<mx::Vec3> slots = Slots(grown);
    return slots.empty() ? mx::Vec3{} : slots.back();
}

bool DefaultStack::CreatePokers(const board::Piles& piles) {
    // Views from an earlier call are destroyed first, so a pile can be created again without
    // leaving old cards behind.
    for (NormalPoker* p : current_pokers)
        if (p) mx::Destroy(p->node());
    current_pokers.clear();
    const board::CardList& cards = piles[pile_id];
    const std::vector<mx::Vec3> slots = Slots(piles);
    for (std::size_t i = 0; i < cards.Size(); ++i) {
        NormalPoker* poker = NormalPoker::Create(node(), cards[i]);
        if (!poker) return false;
        poker->node()->position = slots[i];
        poker->StartPosition(slots[i]);
        if (piles.FaceUp(cards[i]))
            poker->VisablePokerFront();
        else
            poker->VisablePokerBackground();
        current_pokers.push_back(poker);
    }
    return true;
}

void DefaultStack::Adopt(NormalPoker* card) {
    if (!card) return;
    // A card already listed is not added twice, since a duplicate would be laid out twice and stay
    // behind after one Remove.
    if (std::find(current_pokers.begin(), current_pokers.end(), card) == current_pokers.end())
        current_pokers.push_back(card);
    if (card->node()->Parent() != node()) card->node()->SetParent(node(), true);
}

void DefaultStack::Receive(std::span<NormalPoker* const> cards, const board::Piles& piles, PokerMotion motion,
                           std::function<void()> done) {
    Arrive(cards, piles, motion, motion, std::move(done));
}

void DefaultStack::Arrive(std::span<NormalPoker* const> cards, const board::Piles& piles, PokerMotion motion,
                          PokerMotion present_motion, std::function<void()> done) {
    // The pile's present cards first (the arriving ones may change their spacing).
    std::vector<NormalPoker*> arriving(cards.begin(), cards.end());
    // Nulls go before the count is taken; a counted null would never land, and `done` would never
    // run.
    std::erase(arriving, nullptr);
    const std::vector<mx::Vec3> slots = Slots(piles);
    for (std::size_t i = 0; i < current_pokers.size(); ++i) {
        NormalPoker* p = current_pokers[i];
        if (std::find(arriving.begin(), arriving.end(), p) != arriving.end()) continue;
        const int index = piles[pile_id].Find(p->Card());
        // A listed card that the core no longer has on this pile gets no move from here.
        if (index >= 0) p->MoveTo(slots[static_cast<std::size_t>(index)], present_motion);
    }
    // The counter is shared by the landing callbacks, which outlive this call. Three cards count
    // 3, 2, 1, 0, and `done` runs at 0. It holds the full number before the first flight starts,
    // so an early landing cannot finish the group.
    auto remaining = std::make_shared<std::size_t>(arriving.size());
    auto shared_done = std::make_shared<std::function<void()>>(std::move(done));
    // With nothing arriving there is no landing to wait for, so `done` runs at once.
    if (arriving.empty() && *shared_done) (*shared_done)();
    for (std::size_t i = 0; i < arriving.size(); ++i) {
        NormalPoker* p = arriving[i];
        // A run keeps its overlap in flight: with sorting_layer 1, three cards are drawn at 1, 2
        // and 3.
        p->SetSortingOrder(sorting_layer + static_cast<int>(i), kOrderSeconds);
        Adopt(p);
        const int index = piles[pile_id].Find(p->Card());
        const mx::Vec3 slot = index >= 0 ? slots[static_cast<std::size_t>(index)] : NextSlot(piles);
        p->MoveTo(slot, motion, NormalPoker::kMoveDuration, [remaining, shared_done] {
            if (--*remaining == 0 && *shared_done) (*shared_done)();
        });
    }
    // Keep the list in the core's order, so the top card is drawn last.
    const board::CardList& order = piles[pile_id];
    // Cards that the core does not list here have a negative index and sort to the bottom.
    std::stable_sort(current_pokers.begin(), current_pokers.end(), [&order](NormalPoker* a, NormalPoker* b) {
        return order.Find(a->Card()) < order.Find(b->Card());
    });
    // Moving each card to the end in list order leaves the siblings in that same order.
    for (NormalPoker* p : current_pokers) p->node()->SetAsLastSibling();
}

bool DefaultStack::Remove(NormalPoker* card) {
    auto it = std::find(current_pokers.begin(), current_pokers.end(), card);
    if (it == current_pokers.end()) return false;
    current_pokers.erase(it);
    return true;
}

void DefaultStack::Remove(std::span<NormalPoker* const> cards) {
    for (NormalPoker* c : cards) Remove(c);
}

void DefaultStack::Relayout(const board::Piles& piles, PokerMotion motion) {
    const std::vector<mx::Vec3> slots = Slots(piles);
    for (NormalPoker* p : current_pokers) {
        const int index = piles[pile_id].Find(p->Card());
        // A card the core has moved elsewhere stays in the list but is not laid out.
        if (index < 0) continue;
        if (p->node()->Parent() != node()) p->node()->SetParent(node(), true);
        p->MoveTo(slots[static_cast<std::size_t>(index)], motion);
    }
}

// Builds the list from the core's pile, fetching views through `lookup` even when another pile
// holds them. That other pile's list is not touched, so it keeps the pointer until it is snapped
// or the card is removed from it.
void DefaultStack::SnapToCore(const board::Piles& piles, const PokerLookup& lookup) {
    const board::CardList& cards = piles[pile_id];
    const std::vector<mx::Vec3> slots = Slots(piles);
    std::vector<NormalPoker*> next;
    next.reserve(cards.Size());
    for (std::size_t i = 0; i < cards.Size(); ++i) {
        NormalPoker* p = lookup ? lookup(cards[i]) : Find(cards[i]);
        if (!p) {
            mx::log::Warningf("[Poker] no view for card {} on pile {}", static_cast<int>(cards[i]),
                              static_cast<int>(pile_id));
            // Slots go by core index, so a missing view leaves a gap and the other cards keep
            // their places.
            continue;
        }
        // Tweens stop before the position is written, or a running flight would overwrite it.
        p->KillTweens();
        p->ClearSortingOrder();
        if (p->node()->Parent() != node()) p->node()->SetParent(node(), false);
        p->node()->SetAsLastSibling();
        p->node()->position = slots[i];
        p->SetFace(piles.FaceUp(cards[i]), false);
        next.push_back(p);
    }
    current_pokers = std::move(next);
}

// The cards and their faces come from the replay's list, while the slots come from `piles`; a card
// beyond the slots rests at the origin.
void DefaultStack::StartReplay(std::span<const ReplayNormalPoker> cards, const board::Piles& piles) {
    const std::vector<mx::Vec3> slots = Slots(piles);
    current_pokers.clear();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        NormalPoker* p = cards[i].normal_poker;
        if (!p) continue;
        p->KillTweens();
        p->ClearSortingOrder();
        // A turn or pulse stopped partway would leave the card rotated or scaled, so both are
        // reset.
        p->node()->rotation_y = 0;
        p->node()->scale = {1, 1, 1};
        if (p->node()->Parent() != node()) p->node()->SetParent(node(), false);
        p->node()->SetAsLastSibling();
        p->node()->position = i < slots.size() ? slots[i] : mx::Vec3{};
        p->SetFace(cards[i].available, false);
        p->StartReplay();
        current_pokers.push_back(p);
    }
}

// Searches this pile's list only, so without a lookup SnapToCore cannot bring in a card that
// another pile holds.
NormalPoker* DefaultStack::Find(board::CardId card) const {
    for (NormalPoker* p : current_pokers)
        if (p && p->Card() == card) return p;
    return nullptr;
}

mx::Node* DefaultStack::Anchor() const {
    NormalPoker* top = Top();
    return top ? top->node() : node();
}
