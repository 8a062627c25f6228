#include "engine/tween/TweenPath.hpp"

#include <algorithm>

namespace mx {

TweenPath::TweenPath(std::vector<Vec3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type) {
    if (points_.size() < 2) return;
    const int pieces = type_ == PathType::Linear ? 1 : std::max(1, resolution);
    const std::size_t segments = points_.size() - 1;
    samples_.reserve(segments * pieces + 1);
    cumulative_.reserve(segments * pieces + 1);
    samples_.push_back(points_.front());
    cumulative_.push_back(0);
    for (std::size_t i = 0; i < segments; ++i) {
        for (int j = 1; j <= pieces; ++j) {
            // The last piece ends on the waypoint itself, free of rounding.
            const Vec3 p = j == pieces ? points_[i + 1] : SegmentPoint(i, static_cast<float>(j) / pieces);
            cumulative_.push_back(cumulative_.back() + (p - samples_.back()).Length());
            samples_.push_back(p);
        }
    }
}

Vec3 TweenPath::SegmentPoint(std::size_t i, float u) const {
    const Vec3& p1 = points_[i];
    const Vec3& p2 = points_[i + 1];
    if (type_ == PathType::Linear) return Lerp(p1, p2, u);
    // Beyond the ends the neighbour is mirrored, so the curve leaves and arrives straight.
    const Vec3 p0 = i > 0 ? points_[i - 1] : p1 * 2 - p2;
    const Vec3 p3 = i + 2 < points_.size() ? points_[i + 2] : p2 * 2 - p1;
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
           0.5f;
}

Vec3 TweenPath::PointAt(float t) const {
    if (points_.empty()) return {};
    if (samples_.empty() || Length() <= 0) return points_.front();
    const float target = std::clamp(t, 0.0f, 1.0f) * Length();
    // The piece whose end is the first at or past the target length.
    auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), target);
    std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
    k = std::min(k, cumulative_.size() - 1);
    const float before = cumulative_[k - 1], after = cumulative_[k];
    const float f = after > before ? (target - before) / (after - before) : 1;
    return Lerp(samples_[k - 1], samples_[k], f);
}

}  // namespace mx
