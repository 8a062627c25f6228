#pragma once
// One move the hint search found: `count` cards from `from` (the lowest is `card`)
// onto `to`, and the search group (1..5) that found it. HintList holds a whole search
// inline, in the order the hint sequence shows it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/core/Piles.hpp"

namespace board {

struct Hint {
    PileId from = 0;
    PileId to = 0;
    CardId card = 0;
    std::uint8_t count = 1;
    std::uint8_t group = 0;

    bool operator==(const Hint&) const = default;
};

class HintList {
public:
    // Group 1 and 4 give at most 42 each, group 5 49, groups 2 and 3 together 18.
    static constexpr std::size_t kCapacity = 160;

    void Add(const Hint& h) {
        if (size_ < kCapacity) items_[size_++] = h;
    }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const Hint& operator[](std::size_t i) const { return items_[i]; }
    const Hint* begin() const { return items_.data(); }
    const Hint* end() const { return items_.data() + size_; }

private:
    std::array<Hint, kCapacity> items_{};
    std::size_t size_ = 0;
};

}  // namespace board
