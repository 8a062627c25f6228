#pragma once
// Resting slots of cards in their piles, in the piles' local units (y grows upwards,
// so a tableau hangs down into negative y). The view places cards only where these
// say; the rules never read them.

#include <vector>

#include "board/core/Piles.hpp"

namespace board {

class StackLayout {
public:
    static constexpr float MIN_STACK = 30;
    static constexpr float MAX_STACK = 80;
    static constexpr float kFaceDownStep = 30;
    static constexpr float kFanStart = -50;   // NextOpenStack start_position
    static constexpr float kFanSpacing = 50;  // NextOpenStack spacing

    // The tableau's room below its origin. A negative room (a bar above the tableau)
    // means no room, not a large one.
    static float SafetyZone(float safety_height) { return safety_height > 0 ? safety_height : 0; }

    // The step after a face-up card, for `down` face-down and `up` face-up cards.
    static float UpdateSize(int down, int up, float safety_height);

    // y of each card of a tableau pile, bottom first.
    static std::vector<float> NormalSlots(const Piles& piles, PileId p, float safety_height);

    // x of each waste card, bottom first: 50 for the top, then 0, then -50 for the rest.
    static std::vector<float> FanSlots(int count);
};

}  // namespace board
