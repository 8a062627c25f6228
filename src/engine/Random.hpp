#pragma once
// The game's one random generator (64-bit Mersenne twister), seeded from the system
// unless fixed with Seed (the --seed flag), so runs and tests can be repeated. Integer
// ranges exclude the upper bound, float ranges include both ends. Main thread only.

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "engine/Math.hpp"

namespace mx {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Replaces the draws with a scripted source of raw 64-bit values (tests); an empty
    // function goes back to the generator.
    static void SetSource(std::function<std::uint64_t()> source);

    static std::uint64_t Next();
    // min .. max-1; min when max <= min.
    static int Range(int min, int max);
    // min .. max, both included.
    static float Range(float min, float max);
    // 0 .. 1, both included.
    static float Value();
    // A point in the unit disc.
    static Vec2 InsideUnitCircle();
    // A random version-4 GUID, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case.
    static std::string NewGuid();

    template <class It>
    static void Shuffle(It first, It last) {
        auto n = std::distance(first, last);
        for (auto i = n - 1; i > 0; --i) {
            auto j = Range(0, static_cast<int>(i) + 1);
            using std::swap;
            swap(*(first + i), *(first + j));
        }
    }
};

}  // namespace mx
