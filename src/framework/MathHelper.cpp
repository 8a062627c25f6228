/*
 * Picks weighted random indices and evaluates Bezier curves. Beizer sums the control points, each
 * weighted by a binomial coefficient from Combination and two powers from Pow.
 */
#include "framework/MathHelper.hpp"

#include <cstdint>

#include "engine/Random.hpp"

int MathHelper::Random(const std::vector<int>& ps) {
    std::int64_t sum = 0;
    for (int p : ps) sum += p;
    std::int64_t r = sum > 0 ? mx::Random::Range(0, static_cast<int>(sum)) : 0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        // With weights {2, 3, 5} and a draw of 4, r goes to 2, then to -1, so index 1 is chosen.
        r -= ps[i];
        if (r < 0) return static_cast<int>(i);
    }
    return 0;
}

int MathHelper::Factorial(int n) {
    // Unsigned, because overflow of a signed int would be undefined instead of wrapping.
    std::uint32_t f = 1;
    for (int i = 2; i <= n; ++i) f *= static_cast<std::uint32_t>(i);
    return static_cast<int>(f);
}

float MathHelper::Pow(float g, int count) {
    float v = 1;
    for (int i = 0; i < count; ++i) v *= g;
    return v;
}

int MathHelper::Combination(int m, int n) {
    const std::uint32_t divisor =
        static_cast<std::uint32_t>(Factorial(n - m)) * static_cast<std::uint32_t>(Factorial(m));
    // Wrapped factorials can reach 0: 34! is a multiple of 2^32.
    if (static_cast<std::int32_t>(divisor) == 0) return 0;
    return Factorial(n) / static_cast<std::int32_t>(divisor);
}

mx::Vec3 MathHelper::Beizer(const std::vector<mx::Vec3>& vectors, float gt) {
    mx::Vec3 sum;
    if (vectors.empty()) return sum;
    const int degree = static_cast<int>(vectors.size()) - 1;
    for (int i = 0; i <= degree; ++i) {
        // Pow(0, 0) is 1, so gt = 0 gives exactly the first point.
        const float w = static_cast<float>(Combination(i, degree)) * Pow(1 - gt, degree - i) * Pow(gt, i);
        sum += vectors[static_cast<std::size_t>(i)] * w;
    }
    return sum;
}
