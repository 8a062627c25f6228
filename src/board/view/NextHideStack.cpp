/*
 * Stacks the stock's cards on a single spot, sends arrivals through the base's Receive with a
 * curved or straight motion, and switches the pile's image by whether the waste is empty.
 */
#include "board/view/NextHideStack.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"

bool NextHideStack::StartStack(bool three_hand_mode, const board::Piles& piles) {
    three_hand_mode_setting = three_hand_mode;
    pile_id = board::kStock;
    stack_guid.clear();
    if (!background_image) background_image = node()->GetComponent<mx::Image>();
    UpdateBackground(piles);
    return CreatePokers(piles);
}

std::vector<mx::Vec3> NextHideStack::Slots(const board::Piles& piles) const {
    // One zero slot per card, so the list's length still matches the pile.
    return std::vector<mx::Vec3>(piles[pile_id].Size(), mx::Vec3{});
}

void NextHideStack::UpdateBackground(const board::Piles& piles) {
    if (!background_image) background_image = node()->GetComponent<mx::Image>();
    if (!background_image) return;
    background_image->SetSprite(piles[board::kWaste].Empty() ? kImageEmptyWaste : kImageWithWaste);
}

void NextHideStack::StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                                     std::function<void()> done) {
    Receive(cards, piles, PokerMotion::Curved, std::move(done));
}

void NextHideStack::RecyclePokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                                  std::function<void()> done) {
    for (NormalPoker* p : cards) {
        if (!p) continue;
        // Stopping must come first: KillTweens also ends a flip, so in the other order it would
        // cut off the turn just begun.
        p->KillTweens();
        p->OpenPokerBackground();
    }
    Receive(cards, piles, PokerMotion::Straight, std::move(done));
    UpdateBackground(piles);
}
