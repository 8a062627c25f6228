#pragma once
// A keyframe curve: values at times, joined by cubic Hermite pieces shaped by each key's
// in and out tangents (value per unit of time). Outside the keys the curve holds the end
// values (clamp) or repeats its span (loop). Plain value type; any units the user gives.

#include <utility>
#include <vector>

namespace mx {

struct Keyframe {
    float time = 0;
    float value = 0;
    float in_tangent = 0;
    float out_tangent = 0;
};

enum class CurveWrap { Clamp, Loop };

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys, CurveWrap wrap = CurveWrap::Clamp);
    // Straight segments through the points (tangents = slopes of the segments).
    static Curve Linear(const std::vector<std::pair<float, float>>& points,
                        CurveWrap wrap = CurveWrap::Clamp);

    CurveWrap wrap = CurveWrap::Clamp;

    // Keeps the keys in time order; a key at an existing time replaces it.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }

    // 0 without keys; the one value with one key.
    float Evaluate(float t) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace mx
