#pragma once
// A prize wheel: the node it sits on turns, and its slots are the children that carry a
// PrizeWheelSlot, in child order, each with a weight. A slot lies where its own z rotation
// puts it (degrees, counter-clockwise from the top), and the winner ends under a pointer
// at the top. Spin picks a slot by weight with the engine's generator (a weight of 0 or
// less never wins), raises spin_started, turns the wheel clockwise five whole turns plus
// the way to the winner (a little off its centre, within 35 % of half a sector) in 4 s of
// game time, easing out, and raises spin_finished with the winner's index. No second spin
// while it turns; a wheel destroyed meanwhile raises nothing more.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Component.hpp"
#include "engine/ui/UiEvent.hpp"

namespace mx {

class PrizeWheelSlot final : public Component {
public:
    int weight = 1;
};

class PrizeWheel final : public Component {
public:
    static constexpr int kTurns = 5;
    static constexpr float kSpinSeconds = 4;
    static constexpr float kOffCentre = 0.35f;  // of half a sector, either way

    UiEvent<> spin_started;
    UiEvent<int> spin_finished;

    // The slots in child order.
    std::vector<PrizeWheelSlot*> Slots() const;
    // False for an index that names no slot.
    bool SetWeight(int index, int weight);

    // False, and nothing happens, while it turns or when no slot weighs above 0 (warned).
    bool Spin();
    bool Spinning() const { return spinning_; }
    // The slot the spin under way will stop at (known from spin_started on); -1 otherwise.
    int Target() const { return spinning_ ? target_ : -1; }

    // The slot that r picks: weights of 0 or less are passed over, the others take their
    // share of 0 .. (sum of the positive weights) - 1 in order. -1 when no weight is
    // positive or r lies outside.
    static int Pick(std::span<const int> weights, std::int64_t r);
    // The wheel's end rotation for a winner lying at slot_degrees: at least kTurns whole
    // turns clockwise from `from`, the slot then `offset_degrees` past the top.
    static float EndRotation(float from, float slot_degrees, float offset_degrees);

    void OnDestroy() override;

private:
    bool spinning_ = false;
    int target_ = -1;
    std::int64_t spin_id_ = 0;
};

}  // namespace mx
