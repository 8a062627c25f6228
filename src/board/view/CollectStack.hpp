#pragma once
// A foundation view: every card rests at the pile's origin. A card landing by a player's
// move sparks ("effect_poker_suit" at order 32767) and hands over its tokens.

#include "board/view/DefaultStack.hpp"

class CollectStack : public DefaultStack {
public:
    static constexpr std::string_view kEffect = "effect_poker_suit";
    static constexpr std::int16_t kEffectOrder = 32767;

    int stack_number = 0;

    // Names the pile "collect_stack_{i}" and creates its cards (face up) from the core state.
    bool StartStack(int number, const board::Piles& piles);

    std::vector<mx::Vec3> Slots(const board::Piles& piles) const override;

    // A player's move: at L, re-parented, curved to (0, 0, 0); on landing the spark and
    // then `landed` (the board hands the tokens over there).
    void AppendPoker(NormalPoker* card, const board::Piles& piles, std::function<void()> landed = {});
    // Rule-free arrivals (undo, auto-collect): curved, L + i, no spark.
    void StepAppendPokers(std::span<NormalPoker* const> cards, const board::Piles& piles,
                          std::function<void()> done = {});
};
