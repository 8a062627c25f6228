#pragma once
// The base of the four pile views: the component on a pile's rectangle that holds the
// views of the cards lying on it, bottom first, and lays them out at the slots the core
// state gives (the view decides no rule). Slots are in the pile's local reference pixels.
// Cards are owned by the scene; the pile keeps raw pointers valid while they live.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "board/core/Piles.hpp"
#include "board/view/NormalPoker.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

struct ReplayNormalPoker;

class DefaultStack : public mx::Component {
public:
    // The card view of a core card number (null when there is none).
    using PokerLookup = std::function<NormalPoker*(board::CardId)>;

    static constexpr float kOrderSeconds = 0.25f;

    std::vector<NormalPoker*> current_pokers;
    // The input lock a drag from this pile holds ("" for the stock).
    std::string stack_guid;
    // This pile in the core's numbering (board::kWaste, board::Tableau(i), ...).
    board::PileId pile_id = board::kWaste;
    // L: the drawing order of a card moving onto a pile (the play screen's layer + 1).
    int sorting_layer = 1;

    // Resting slot of each card of the core pile, bottom first.
    virtual std::vector<mx::Vec3> Slots(const board::Piles& piles) const = 0;
    // Where a hint shows a card landing here, in the space of game_transform's parent.
    virtual mx::Vec3 HintPosition(mx::Node* game_transform, const board::Piles& piles) const;

    // Creates the card views of the core pile under this pile at their slots, face up or
    // down as the core says, each slot stored as its start position; cards start
    // invisible. False (and no cards) when the card template is missing.
    bool CreatePokers(const board::Piles& piles);

    // Cards arrive (one, or a run bottom first): each is drawn at L + i for 0.25 s, added,
    // re-parented here (screen position kept) and moved to its slot; the rest of the
    // pile moves to its slots too. `done` runs once when the last arriving card lands.
    virtual void Receive(std::span<NormalPoker* const> cards, const board::Piles& piles, PokerMotion motion,
                         std::function<void()> done = {});
    // Off the list (no layout). False when the card was not here.
    bool Remove(NormalPoker* card);
    void Remove(std::span<NormalPoker* const> cards);

    // Every card to its slot from the core state.
    void Relayout(const board::Piles& piles, PokerMotion motion);
    // A cut-short animation (killed, overtaken, undone): the list becomes the core pile's
    // cards (taken from wherever they are), every tween stops, each card sits at its slot
    // with its core face state, in pile order.
    void SnapToCore(const board::Piles& piles, const PokerLookup& lookup);

    // A replay's rebuild: the pile becomes these cards, each stopped, turned at once as
    // given, at its slot, its tokens back on it.
    void StartReplay(std::span<const ReplayNormalPoker> cards, const board::Piles& piles);

    NormalPoker* Find(board::CardId card) const;
    NormalPoker* Top() const { return current_pokers.empty() ? nullptr : current_pokers.back(); }
    // The drop anchor: the top card's node, or the pile's own node when empty.
    mx::Node* Anchor() const;
    // The slot the next card would take, for drags and hints.
    mx::Vec3 NextSlot(const board::Piles& piles) const;

protected:
    // Receive with a motion of its own for the cards already here.
    void Arrive(std::span<NormalPoker* const> cards, const board::Piles& piles, PokerMotion motion,
                PokerMotion present_motion, std::function<void()> done);
    void Adopt(NormalPoker* card);
    mx::Vec3 SlotOf(const board::Piles& piles, std::size_t index) const;
};
