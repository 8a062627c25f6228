#pragma once
// The thirteen piles of a deal and the face state of every card, as plain fixed-size
// values (copying a board is a memcpy). Piles are numbered in the undo history's
// order: 0 the waste, 1 the stock, 2..5 foundations 0..3, 6..12 tableau piles 0..6.
// Each pile runs from its bottom card to its top card; the stock's top is drawn first.

#include <array>
#include <string_view>

#include "board/core/Card.hpp"
#include "board/core/CardList.hpp"

namespace board {

using PileId = std::uint8_t;

inline constexpr PileId kWaste = 0;
inline constexpr PileId kStock = 1;
inline constexpr PileId kFoundation0 = 2;
inline constexpr PileId kTableau0 = 6;
inline constexpr int kPileCount = 13;
inline constexpr int kFoundationCount = 4;
inline constexpr int kTableauCount = 7;

enum class PileKind : std::uint8_t { Waste, Stock, Foundation, Tableau };

constexpr PileKind KindOf(PileId p) {
    return p == kWaste     ? PileKind::Waste
           : p == kStock   ? PileKind::Stock
           : p < kTableau0 ? PileKind::Foundation
                           : PileKind::Tableau;
}
constexpr PileId Foundation(int i) {
    return static_cast<PileId>(kFoundation0 + i);
}
constexpr PileId Tableau(int i) {
    return static_cast<PileId>(kTableau0 + i);
}
constexpr bool IsPile(int p) {
    return p >= 0 && p < kPileCount;
}

// The name of the input lock a drag from this pile holds ("" for the stock).
std::string_view StackGuid(PileId p);

struct Piles {
    std::array<CardList, kPileCount> pile{};
    std::array<bool, kCardCount + 1> face_up{};  // by card number; [0] unused

    const CardList& operator[](PileId p) const { return pile[p]; }
    CardList& operator[](PileId p) { return pile[p]; }
    bool FaceUp(CardId c) const { return face_up[c]; }

    // The pile holding the card, or -1.
    int PileOf(CardId c) const;

    // Accept rules. Tableau: an empty pile takes a king only, otherwise the other
    // colour one rank lower than the top (whose face is not tested). Foundation: an
    // empty one takes an ace only, otherwise the top's suit one rank higher. The
    // stock and the waste take nothing from the player.
    bool PokerAvailable(PileId target, CardId card) const;

    // The card and every card above it, bottom first; empty when it is not on p.
    CardList NextPokers(PileId p, CardId card) const;
    // The pile is not empty and its top has the card's colour and rank.
    bool SamePoker(PileId p, CardId card) const;
    // Lowest face-up card of a tableau pile, 0 when it has none.
    CardId FirstFaceUp(PileId p) const;

    // Stock and waste cards that drawing can bring to the waste's top (see SlitPokers).
    CardList NextHandPokers(bool three_hand_mode) const;

    // Every tableau card face up (empty piles count as face up).
    bool AllTableauFaceUp() const;
    int FoundationCardCount() const;

    // The history's card order: tableau 0..6, waste, stock, foundations 0..3, each
    // bottom first. Cards missing from the board are left out.
    CardList CardOrder() const;

    bool operator==(const Piles&) const = default;
};

// For a stock: the cards that become the waste's top after each successive draw of
// three. Works on a copy: take up to three from the end, keep the last taken, repeat.
CardList SlitPokers(const CardList& cards);

}  // namespace board
