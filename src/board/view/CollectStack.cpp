/*
 * Sets up a foundation view and chooses how cards arrive on it, leaving the list, parenting and
 * flights to DefaultStack.
 */
#include "board/view/CollectStack.hpp"

#include <string>

#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "framework/ParticleSystemHelper.hpp"

bool CollectStack::StartStack(int number, const board::Piles& piles) {
    stack_number = number;
    // Must be set before CreatePokers, which reads the pile through pile_id.
    pile_id = board::Foundation(number);
    stack_guid = "collect_stack_" + std::to_string(number);
    return CreatePokers(piles);
}

std::vector<mx::Vec3> CollectStack::Slots(const board::Piles& piles) const {
    // One entry per card even though all are zero, because the base class indexes slots by card
    // position.
    return std::vector<mx::Vec3>(piles[pile_id].Size(), mx::Vec3{});
}

void CollectStack::AppendPoker(NormalPoker* card, const board::Piles& piles, std::function<void()> landed) {
    if (!card) return;
    // The pile may be gone when the card lands; then the spark is skipped, but `landed` still
    // runs.
    mx::Weak<mx::Node> self(node());
    NormalPoker* const one[] = {card};
    Receive(one, piles, PokerMotion::Curved, [self, landed = std::move(landed)] {
        if (mx::Node* n = self.Get())
            ParticleSystemHelper::Instantiate(kEffect, n, n->WorldPosition(), kEffectOrder);
        if (landed) landed();
    });
}

void CollectStack::StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                                    std::function<void()> done) {
    Receive(cards, piles, PokerMotion::Curved, std::move(done));
}
