/*
 * Turns a weighted random draw into a tweened rotation. Spin reads the slots' weights, draws the
 * winner with Pick, gets the stopping angle from EndRotation and starts the tween, whose callbacks
 * clear spinning_ and report the winner. Each accepted spin takes a new spin_id_, and callbacks
 * carrying an older one do nothing.
 */
#include "engine/ui/PrizeWheel.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/tween/NodeTweens.hpp"

namespace mx {

// Children without the component are passed over, so a slot's index can differ from its child
// index.
std::vector<PrizeWheelSlot*> PrizeWheel::Slots() const {
    std::vector<PrizeWheelSlot*> slots;
    for (std::size_t i = 0; i < node()->ChildCount(); ++i)
        if (auto* slot = node()->GetChild(i)->GetComponent<PrizeWheelSlot>()) slots.push_back(slot);
    return slots;
}

bool PrizeWheel::SetWeight(int index, int weight) {
    const std::vector<PrizeWheelSlot*> slots = Slots();
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) return false;
    slots[static_cast<std::size_t>(index)]->weight = weight;
    return true;
}

int PrizeWheel::Pick(std::span<const int> weights, std::int64_t r) {
    if (r < 0) return -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        // Weights {2, 0, 3} with r = 3: the first leaves 1, the second is skipped, and 1 < 3 picks
        // index 2.
        if (r < weights[i]) return static_cast<int>(i);
        r -= weights[i];
    }
    return -1;
}

float PrizeWheel::EndRotation(float from, float slot_degrees, float offset_degrees) {
    // The slot sits under the top pointer when the wheel's turn cancels the slot's own.
    const float wanted = -slot_degrees + offset_degrees;
    float way = std::fmod(from - wanted, 360.f);
    // fmod keeps the sign of its first argument, and a negative rest would cut into the whole
    // turns. From 0 to a slot at 90 with no offset, the way is 90 and the end -1890.
    if (way < 0) way += 360.f;
    return from - static_cast<float>(kTurns) * 360.f - way;
}

bool PrizeWheel::Spin() {
    if (spinning_) return false;
    const std::vector<PrizeWheelSlot*> slots = Slots();
    std::vector<int> weights;
    weights.reserve(slots.size());
    std::int64_t sum = 0;
    for (const PrizeWheelSlot* slot : slots) {
        weights.push_back(slot->weight);
        if (slot->weight > 0) sum += slot->weight;
    }
    // The sum is cast to int for the draw below, so a larger one is refused.
    if (sum <= 0 || sum > std::numeric_limits<int>::max()) {
        log::Warningf("[PrizeWheel] {} of {} slots weigh above 0 in all {}; no spin", sum <= 0 ? "none" : "too many",
                      slots.size(), sum);
        return false;
    }
    const int winner = Pick(weights, Random::Range(0, static_cast<int>(sum)));
    if (winner < 0) return false;
    const float sector = 360.f / static_cast<float>(slots.size());
    const float offset = Random::Range(-kOffCentre, kOffCentre) * sector * 0.5f;
    const float end =
        EndRotation(node()->rotation_z, slots[static_cast<std::size_t>(winner)]->node()->rotation_z, offset);

    // Set before spin_started, so a listener already sees the target and a nested Spin returns
    // false.
    spinning_ = true;
    target_ = winner;
    const std::int64_t id = ++spin_id_;
    Weak<PrizeWheel> self(this);
    spin_started.Invoke();
    // A listener may have destroyed the wheel, so no member is touched before this test.
    if (!self.Get() || IsPendingDestroy()) return true;
    Tween& turn = DORotateZ(node(), end, kSpinSeconds, RotateMode::Full);
    turn.SetEase(Ease::OutQuart);
    turn.OnComplete([self, id, winner] {
        PrizeWheel* wheel = self.Get();
        if (!wheel || wheel->IsPendingDestroy() || wheel->spin_id_ != id) return;
        // Cleared first, so a listener of spin_finished can spin again.
        wheel->spinning_ = false;
        wheel->spin_finished.Invoke(winner);
    });
    // A turn killed from outside leaves the wheel free to spin again (and says nothing).
    turn.OnKill([self, id] {
        if (PrizeWheel* wheel = self.Get(); wheel && wheel->spin_id_ == id) wheel->spinning_ = false;
    });
    return true;
}

void PrizeWheel::OnDestroy() {
    spin_started.RemoveAllListeners();
    spin_finished.RemoveAllListeners();
    ++spin_id_;
}

}  // namespace mx
