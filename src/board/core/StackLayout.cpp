/*
 * Places cards by walking a pile and accumulating offsets; NormalSlots counts the faces first,
 * because UpdateSize needs both totals to choose one spacing for the face-up cards.
 */
#include "board/core/StackLayout.hpp"

#include <algorithm>

namespace board {

float StackLayout::UpdateSize(int down, int up, float safety_height) {
    if (up <= 0) return MAX_STACK;
    float room = safety_height - static_cast<float>(down) * kFaceDownStep;
    if (up == 1) return room > 0 ? MAX_STACK : MIN_STACK;
    // There is one gap fewer than there are face-up cards: 3 down, 5 up and a height of 400 leave
    // a room of 310, so d is 310 / 4 = 77.5.
    float d = room / static_cast<float>(up - 1);
    return d < MIN_STACK ? MIN_STACK : std::min(d, MAX_STACK);
}

std::vector<float> StackLayout::NormalSlots(const Piles& piles, PileId p, float safety_height) {
    const CardList& cards = piles[p];
    int down = 0, up = 0;
    for (CardId c : cards) (piles.FaceUp(c) ? up : down)++;
    float spacing = UpdateSize(down, up, safety_height);
    std::vector<float> slots;
    slots.reserve(cards.Size());
    float y = 0;
    for (CardId c : cards) {
        slots.push_back(y);
        y -= piles.FaceUp(c) ? spacing : kFaceDownStep;
    }
    return slots;
}

std::vector<float> StackLayout::FanSlots(int count) {
    std::vector<float> slots(static_cast<std::size_t>(std::max(count, 0)));
    float x = kFanStart + 2 * kFanSpacing;  // the top card's slot
    for (int i = count - 1; i >= 0; --i) {
        slots[static_cast<std::size_t>(i)] = x;
        x = std::max(x - kFanSpacing, kFanStart);
    }
    return slots;
}

}  // namespace board
