#pragma once
// A list of card numbers with room for every card of the deck, held inline so that
// queries and moves allocate nothing. Index 0 is the bottom card.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "board/core/Card.hpp"

namespace board {

class CardList {
public:
    static constexpr std::size_t kCapacity = kCardCount;

    CardList() = default;
    CardList(std::initializer_list<int> cards) {
        for (int c : cards) PushBack(static_cast<CardId>(c));
    }

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    CardId operator[](std::size_t i) const { return cards_[i]; }
    CardId& operator[](std::size_t i) { return cards_[i]; }
    CardId Top() const { return size_ ? cards_[size_ - 1] : 0; }
    CardId Bottom() const { return size_ ? cards_[0] : 0; }

    // Silently full at 52 cards: no pile or query can hold more than the deck.
    void PushBack(CardId c) {
        if (size_ < kCapacity) cards_[size_++] = c;
    }
    CardId PopBack() { return size_ ? cards_[--size_] : 0; }
    void Erase(std::size_t i) {
        if (i >= size_) return;
        for (std::size_t k = i + 1; k < size_; ++k) cards_[k - 1] = cards_[k];
        --size_;
    }
    void Resize(std::size_t n) { size_ = n < kCapacity ? n : kCapacity; }
    void Clear() { size_ = 0; }

    // Index of the card, or -1 when it is not in the list.
    int Find(CardId c) const {
        for (std::size_t i = 0; i < size_; ++i)
            if (cards_[i] == c) return static_cast<int>(i);
        return -1;
    }

    const CardId* begin() const { return cards_.data(); }
    const CardId* end() const { return cards_.data() + size_; }
    std::span<const CardId> View() const { return {cards_.data(), size_}; }

    bool operator==(const CardList& o) const {
        if (size_ != o.size_) return false;
        for (std::size_t i = 0; i < size_; ++i)
            if (cards_[i] != o.cards_[i]) return false;
        return true;
    }

private:
    std::array<CardId, kCapacity> cards_{};
    std::size_t size_ = 0;
};

}  // namespace board
