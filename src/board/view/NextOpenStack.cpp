/*
 * Lays the waste out as a fan and turns pile changes into card motions. Slots gives the x
 * positions, and the base's arrival and relayout calls move the cards there with the motion chosen
 * here. Hints use HintPosition instead, which aims at the fan's top place.
 */
#include "board/view/NextOpenStack.hpp"

#include "board/core/StackLayout.hpp"
#include "engine/Node.hpp"

bool NextOpenStack::StartStack(const board::Piles& piles) {
    pile_id = board::kWaste;
    stack_guid = "next_open_stack";
    return CreatePokers(piles);
}

std::vector<mx::Vec3> NextOpenStack::Slots(const board::Piles& piles) const {
    std::vector<mx::Vec3> out;
    for (float x : board::StackLayout::FanSlots(static_cast<int>(piles[pile_id].Size())))
        out.push_back({x, 0, 0});
    return out;
}

mx::Vec3 NextOpenStack::HintPosition(mx::Node* game_transform, const board::Piles& /*piles*/) const {
    // -50 + 2 * 50 = 50, the top card's x whatever the pile holds now.
    const float top = start_position + 2 * spacing;
    const mx::Vec2 world = node()->TransformPoint({top, 0});
    // The ghost moves locally, so the point goes through world space into its parent's space.
    mx::Node* space = game_transform ? game_transform->Parent() : nullptr;
    const mx::Vec2 local = space ? space->InverseTransformPoint(world) : world;
    return {local.x, local.y, 0};
}

void NextOpenStack::AppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                                 std::function<void()> done) {
    // Older cards slide straight; the drawn ones come along a curve.
    Arrive(cards, piles, PokerMotion::Curved, PokerMotion::Straight, std::move(done));
}

void NextOpenStack::StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                                     std::function<void()> done) {
    Receive(cards, piles, PokerMotion::Straight, std::move(done));
}

void NextOpenStack::RevokePokers(const board::Piles& piles) {
    Relayout(piles, PokerMotion::Straight);
}

void NextOpenStack::DefaultRevokePokers(const board::Piles& piles) {
    const std::vector<mx::Vec3> slots = Slots(piles);
    for (NormalPoker* p : current_pokers) {
        const int index = piles[pile_id].Find(p->Card());
        // A view whose card has left the waste has no slot and stays where it is.
        if (index < 0) continue;
        p->MoveTo(slots[static_cast<std::size_t>(index)], PokerMotion::Snap);
        p->StartPosition(slots[static_cast<std::size_t>(index)]);
    }
}
