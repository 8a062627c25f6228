#pragma once
// One player step for Game::apply: a tap on a card (or on the empty stock), a drop
// at the end of a drag, or the undo button. A drop lists the piles under the card,
// nearest first, as the view measured them; the rules choose among them.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "board/core/Piles.hpp"

namespace board {

struct Move {
    enum class Kind : std::uint8_t { Tap, Drop, Undo };

    Kind kind = Kind::Tap;
    PileId pile = 0;  // the pile the card lies on (the stock for draw and recycle)
    CardId card = 0;  // the card tapped or dragged; ignored for the stock
    std::uint8_t target_count = 0;
    std::array<PileId, kPileCount> targets{};

    static Move Tap(PileId pile, CardId card = 0) { return {Kind::Tap, pile, card}; }
    static Move Drop(PileId pile, CardId card, std::initializer_list<PileId> near_first) {
        Move m{Kind::Drop, pile, card};
        for (PileId p : near_first)
            if (m.target_count < m.targets.size()) m.targets[m.target_count++] = p;
        return m;
    }
    // A drop onto exactly one pile: how legalMoves() names pile-to-pile steps.
    static Move To(PileId pile, CardId card, PileId target) { return Drop(pile, card, {target}); }
    static Move Undo() { return {Kind::Undo}; }

    bool operator==(const Move&) const = default;
};

// Every step legalMoves() can list fits: at most 2 targets per non-king card, empty
// piles for kings, 4 foundations per top, plus draw or recycle.
class MoveList {
public:
    static constexpr std::size_t kCapacity = 224;

    void Add(const Move& m) {
        if (size_ < kCapacity) items_[size_++] = m;
    }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const Move& operator[](std::size_t i) const { return items_[i]; }
    const Move* begin() const { return items_.data(); }
    const Move* end() const { return items_.data() + size_; }

private:
    std::array<Move, kCapacity> items_{};
    std::size_t size_ = 0;
};

}  // namespace board
