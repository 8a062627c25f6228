#pragma once
// The default random source: a 64-bit Mersenne Twister from a seed. The mapping to
// a range is our own (not std::uniform_int_distribution) so a seed gives the same
// draws with every standard library.

#include <cstdint>
#include <random>

#include "board/core/IRandom.hpp"

namespace board {

class SeededRandom final : public IRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    int Range(int lo, int hi) override {
        if (hi <= lo) return lo;
        auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
        return static_cast<int>(lo + static_cast<std::int64_t>(engine_() % span));
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace board
