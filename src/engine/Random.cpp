/*
 * Turns raw 64-bit draws into integers, floats, points and GUIDs. Random's functions draw from one
 * shared state, where a scripted source, if set, takes precedence over the engine. Each
 * RandomGenerator has an engine of its own but uses the same RangeOf and ValueOf, so equal raw
 * draws give equal results.
 */
#include "engine/Random.hpp"

#include <chrono>
#include <cstdio>
#include <random>

namespace mx {
namespace {

struct State {
    std::mt19937_64 engine{std::random_device{}()};
    std::function<std::uint64_t()> source;
    bool seeded = false;
};

State& S() {
    static State state;
    return state;
}

// Uniform in min .. max-1: drawing again below the threshold keeps every value equally
// likely. Shared by the engine's generator and the ones made apart.
template <class Next>
int RangeOf(Next&& next, int min, int max) {
    if (max <= min) return min;
    // Widened first, because max - min can exceed an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // 0 - span wraps to 2^64 - span, so this is 2^64 mod span. For a span of 10 it is 6: draws 0
    // to 5 are rejected, leaving a multiple of 10.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t r = next();
    // The cap ends the loop even if a scripted source keeps returning small values.
    for (int tries = 0; r < threshold && tries < 64; ++tries) r = next();
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float ValueOf(std::uint64_t bits) {
    // The top 24 bits fit a float exactly, and all ones divided by this gives 1.
    constexpr double kMax = static_cast<double>((1u << 24) - 1);
    return static_cast<float>(static_cast<double>(bits >> 40) / kMax);
}

}  // namespace

int RandomGenerator::Range(int min, int max) {
    return RangeOf([this] { return Next(); }, min, max);
}

float RandomGenerator::Value() {
    return ValueOf(Next());
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::Seed(std::uint64_t seed) {
    S().engine.seed(seed);
    S().seeded = true;
}

bool Random::Seeded() {
    return S().seeded;
}

RandomGenerator Random::NewGenerator() {
    // Takes a draw from the shared sequence, so the call itself shifts the later ones.
    if (S().seeded) return RandomGenerator(Next());
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return RandomGenerator(std::random_device{}() ^ (now * 0x9E3779B97F4A7C15ull));
}

void Random::SetSource(std::function<std::uint64_t()> source) {
    S().source = std::move(source);
}

std::uint64_t Random::Next() {
    auto& s = S();
    return s.source ? s.source() : s.engine();
}

int Random::Range(int min, int max) {
    return RangeOf([] { return Next(); }, min, max);
}

float Random::Value() {
    return ValueOf(Next());
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

Vec2 Random::InsideUnitCircle() {
    // About 79 percent of the square lies inside the circle, so few tries are usual.
    for (int tries = 0; tries < 64; ++tries) {
        Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
    return {};
}

std::string Random::NewGuid() {
    std::uint64_t hi = Next(), lo = Next();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 10
    // 32 hex digits, four dashes and the terminating zero.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace mx
