/*
 * Builds and samples a keyframe curve. Keys go in through AddKey, which keeps their times finite,
 * sorted and distinct; Evaluate relies on that for its binary search and its divisions.
 */
#include "engine/Curve.hpp"

#include <algorithm>
#include <cmath>

namespace mx {

Curve::Curve(std::vector<Keyframe> keys, CurveWrap w) : wrap(w) {
    for (const Keyframe& k : keys) AddKey(k);
}

Curve Curve::Linear(const std::vector<std::pair<float, float>>& points, CurveWrap w) {
    Curve c;
    c.wrap = w;
    for (const auto& [t, v] : points) c.AddKey({t, v, 0, 0});
    auto& k = c.keys_;
    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        // Distinct times keep the divisor from being zero. Points (0, 0) and (2, 10) give a slope
        // of 5.
        float slope = (k[i + 1].value - k[i].value) / (k[i + 1].time - k[i].time);
        k[i].out_tangent = slope;
        k[i + 1].in_tangent = slope;
    }
    return c;
}

void Curve::AddKey(const Keyframe& key) {
    // A key at no real time would poison every evaluation.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        keys_.insert(it, key);
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    if (keys_.size() == 1 || std::isnan(t)) return first.value;
    const float span = last.time - first.time;
    if (wrap == CurveWrap::Loop && std::isfinite(t)) {
        t = first.time + std::fmod(t - first.time, span);
        // fmod keeps the sign of its input: with keys from 1 to 3, t = 0.5 gives a remainder of
        // -0.5, so t is 0.5 again and the added span makes it 2.5.
        if (t < first.time) t += span;
    }
    if (t <= first.time) return first.value;
    if (t >= last.time) return last.value;
    // Here t lies strictly between the first and last keys, so hi has a key before it and is not
    // the end.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights; at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Tangents are per unit of
    // time, so dt scales them to the piece.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
}

}  // namespace mx
