/*
 * Turns the core's pile state into card slots for a tableau pile and leaves the moving of cards to
 * DefaultStack. Slots and the hint point both read safety_height, which is 0 until StartSafetyZone
 * has run. The core moves first and the view follows, so the piles passed in have to show the
 * state after the move.
 */
#include "board/view/NormalStack.hpp"

#include <string>

#include "board/core/StackLayout.hpp"
#include "engine/Node.hpp"

void NormalStack::StartSafetyZone(float height) {
    safety_height = board::StackLayout::SafetyZone(height);
}

bool NormalStack::StartStack(int number, const board::Piles& piles) {
    stack_number = number;
    pile_id = board::Tableau(number);
    stack_guid = "normal_stack_" + std::to_string(number);
    return CreatePokers(piles);
}

std::vector<mx::Vec3> NormalStack::Slots(const board::Piles& piles) const {
    std::vector<mx::Vec3> out;
    for (float y : board::StackLayout::NormalSlots(piles, pile_id, safety_height)) out.push_back({0, y, 0});
    return out;
}

// Where one more card would hang: below the top card by the spacing for the present counts. With
// the top at y -90 and a spacing of 30 that is y -120 in the pile's space.
mx::Vec3 NormalStack::HintPosition(mx::Node* game_transform, const board::Piles& piles) const {
    NormalPoker* top = Top();
    if (!top) return DefaultStack::HintPosition(game_transform, piles);
    int down = 0, up = 0;
    for (board::CardId c : piles[pile_id]) (piles.FaceUp(c) ? up : down)++;
    const float c = board::StackLayout::UpdateSize(down, up, safety_height);
    const mx::Vec3 p = top->node()->position;
    // World space links the two parents; without a parent for game_transform the result stays in
    // world coordinates.
    const mx::Vec2 world = node()->TransformPoint({p.x, p.y - c});
    mx::Node* space = game_transform ? game_transform->Parent() : nullptr;
    const mx::Vec2 local = space ? space->InverseTransformPoint(world) : world;
    return {local.x, local.y, p.z};
}

void NormalStack::AppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                               std::function<void()> done) {
    Receive(cards, piles, PokerMotion::Curved, std::move(done));
    for (NormalPoker* p : cards)
        if (p) p->PunchScale();
}

void NormalStack::StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                                   std::function<void()> done) {
    Receive(cards, piles, PokerMotion::Curved, std::move(done));
}

void NormalStack::RemovePokers(std::span<NormalPoker* const> cards, const board::Piles& piles) {
    Remove(cards);
    RevokePokers(piles);
}

void NormalStack::RevokePokers(const board::Piles& piles) {
    Relayout(piles, PokerMotion::Curved);
}
