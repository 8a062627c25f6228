#pragma once
// The game's one random generator (64-bit Mersenne twister), seeded from the system
// unless fixed with Seed (the --seed flag), so runs and tests can be repeated. Integer
// ranges exclude the upper bound, float ranges include both ends. Main thread only.
// A feature that draws apart from the rest (the lucky card's cards) takes a generator of
// its own from NewGenerator: time-seeded, or seeded from this one once it is fixed, so a
// fixed run stays repeatable.

#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "engine/Math.hpp"

namespace mx {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t Next() { return engine_(); }
    // The same ranges as Random's.
    int Range(int min, int max);
    float Range(float min, float max);
    float Value();

private:
    std::mt19937_64 engine_;
};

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
    // A generator of its own: from the system's entropy and the clock, or, once Seed has
    // fixed this one, seeded by this one's next draw.
    static RandomGenerator NewGenerator();
    // Whether Seed has fixed the draws.
    static bool Seeded();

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
