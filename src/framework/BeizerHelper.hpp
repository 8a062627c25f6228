#pragma once
// The quadratic Bezier point the reward fly-ins move their icons along.

#include "engine/Math.hpp"

class BeizerHelper {
public:
    // (1 - t)^2 start + 2t(1 - t) center + t^2 end.
    static mx::Vec3 GetBezierPoint(float t, mx::Vec3 start, mx::Vec3 center, mx::Vec3 end) {
        const float u = 1 - t;
        return start * (u * u) + center * (2 * t * u) + end * (t * t);
    }
};
