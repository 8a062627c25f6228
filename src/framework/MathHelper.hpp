#pragma once
// Random choice by weights and the small combinatorics behind the fly-in curves. Ints wrap
// in 32-bit arithmetic as the callers expect; draws come from mx::Random (fixed by --seed).

#include <vector>

#include "engine/Math.hpp"

class MathHelper {
public:
    // Index i with probability ps[i] / sum; 0 when every weight is 0 (or the list is empty).
    static int Random(const std::vector<int>& ps);
    // n! wrapping on overflow; 1 for 0 (and for negative n, which callers never pass).
    static int Factorial(int n);
    // g multiplied count times; 1 when count <= 0.
    static float Pow(float g, int count);
    // n! / ((n - m)! m!) from wrapping factorials; 0 when the divisor is 0. Exact up to n = 12.
    static int Combination(int m, int n);
    // The point at gt of the Bezier curve through the control points (zero for none).
    static mx::Vec3 Beizer(const std::vector<mx::Vec3>& vectors, float gt);
};
