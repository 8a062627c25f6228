#pragma once
// A tableau pile view: cards hang down from the pile's origin, 30 apart after a face-down
// card and by the face-up spacing (board::StackLayout) after a face-up one, which closes
// up before the pile would pass `safety_height`.

#include "board/view/DefaultStack.hpp"

class NormalStack : public DefaultStack {
public:
    static constexpr float MIN_STACK = 30;
    static constexpr float MAX_STACK = 80;

    float safety_height = 0;
    int stack_number = 0;

    // The room below the origin; a negative room counts as none.
    void StartSafetyZone(float height);
    // Names the pile "normal_stack_{i}" and creates its cards from the core state.
    bool StartStack(int number, const board::Piles& piles);

    std::vector<mx::Vec3> Slots(const board::Piles& piles) const override;
    mx::Vec3 HintPosition(mx::Node* game_transform, const board::Piles& piles) const override;

    // Cards from another pile: the present cards move (curved) to their slots, then each
    // arriving card at L + i, re-parented, curved to its slot and pulsed in scale.
    void AppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                      std::function<void()> done = {});
    // Rule-free arrivals (undo): each at L + i, then the whole pile curved to its slots;
    // no scale pulse, which belongs to a player's move.
    void StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                          std::function<void()> done = {});
    // Removes the cards (any not here are ignored) and lays the rest out (curved).
    void RemovePokers(std::span<NormalPoker* const> cards, const board::Piles& piles);
    // Every card re-parented here and moved (curved) to its slot.
    void RevokePokers(const board::Piles& piles);
};
