#pragma once
// A card is its number n in 1..52: suit (n - 1) / 13, rank (n - 1) % 13 with 0 the
// ace and 12 the king, colour suit % 2. Piles hold these numbers as bytes; 0 means
// "no card".

#include <cstdint>

namespace board {

using CardId = std::uint8_t;

inline constexpr int kCardCount = 52;
inline constexpr int kAce = 0;
inline constexpr int kKing = 12;

constexpr bool IsCard(int n) {
    return n >= 1 && n <= kCardCount;
}
constexpr int PokerSuit(int n) {
    return (n - 1) / 13;
}
constexpr int PokerRank(int n) {
    return (n - 1) % 13;
}
constexpr int PokerColour(int n) {
    return PokerSuit(n) % 2;
}

// True when `other` may lie on `card` in the tableau: other colour, one rank lower.
constexpr bool LinkPoker(int card, int other) {
    return PokerColour(card) != PokerColour(other) && PokerRank(card) == PokerRank(other) + 1;
}

}  // namespace board
