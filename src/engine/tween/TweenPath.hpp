#pragma once
// A path through waypoints, straight between them or along a Catmull-Rom curve, so that
// PointAt(t) moves at even speed: t = 0.5 is half the length along. Units are the points'
// own (reference pixels for nodes). A curve is followed as `resolution` straight pieces
// per segment, which keeps the speed exactly even and still passes every waypoint.

#include <vector>

#include "engine/Math.hpp"

namespace mx {

enum class PathType { Linear, CatmullRom };

class TweenPath {
public:
    TweenPath() = default;
    TweenPath(std::vector<Vec3> points, PathType type = PathType::Linear, int resolution = 10);

    // The point at fraction t (clamped to 0..1) of the length; the zero vector for no points.
    Vec3 PointAt(float t) const;
    float Length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
    const std::vector<Vec3>& Points() const { return points_; }
    PathType Type() const { return type_; }

private:
    // Point at parameter u (0..1) of segment i (from points_[i] to points_[i + 1]).
    Vec3 SegmentPoint(std::size_t i, float u) const;

    std::vector<Vec3> points_;
    PathType type_ = PathType::Linear;
    std::vector<Vec3> samples_;      // the pieces' ends, first and last the path's ends
    std::vector<float> cumulative_;  // length up to each sample, first 0
};

}  // namespace mx
