#pragma once
// The waste view: a fan whose top card sits at x = 50, the next at 0 and every deeper
// card at -50 (y = 0), the same in draw one and draw three.

#include "board/view/DefaultStack.hpp"

class NextOpenStack : public DefaultStack {
public:
    static constexpr float start_position = -50;
    static constexpr float spacing = 50;

    // Names the pile "next_open_stack", creates its cards face up at their fan slots.
    bool StartStack(const board::Piles& piles);

    std::vector<mx::Vec3> Slots(const board::Piles& piles) const override;
    mx::Vec3 HintPosition(mx::Node* game_transform, const board::Piles& piles) const override;

    // Cards drawn from the stock, in draw order: each at L + i, re-parented; then the fan
    // from the top: drawn cards move curved, older ones straight.
    void AppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                      std::function<void()> done = {});
    // Rule-free arrivals (undo): each at L + i, then the whole fan, new cards included,
    // laid out with straight moves.
    void StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                          std::function<void()> done = {});
    // The fan laid out again with straight moves.
    void RevokePokers(const board::Piles& piles);
    // The fan placed at once, each slot stored as the card's start position.
    void DefaultRevokePokers(const board::Piles& piles);
};
