#pragma once
// A random source handed to the core by its caller (never a global), so deals,
// token places and the fish's second can be replayed from a seed in tests.

namespace board {

class IRandom {
public:
    virtual ~IRandom() = default;
    // A uniform integer in [lo, hi): the upper bound is exclusive. hi <= lo gives lo.
    virtual int Range(int lo, int hi) = 0;
};

}  // namespace board
