/*
 * Places a target along a path measured when the tween starts. Startup builds path_ from the
 * current position and the waypoints; Render turns eased time into a point on it, writes that
 * point and, if a rotation setter was given, turns the target along its way.
 */
#include "engine/tween/PathTween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mx {

PathTween::PathTween(Getter getter, Setter setter, std::vector<Vec3> waypoints, float duration, PathType type,
                     int resolution)
    : Tween(duration, Ease::OutQuad),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      waypoints_(std::move(waypoints)),
      type_(type),
      resolution_(resolution) {}

PathTween& PathTween::SetLookAhead(float look_ahead, Vec3 forward,
                                   std::function<void(float)> set_rotation_z) {
    // The lower bound keeps the look-ahead point apart from the current one, as equal points give
    // no direction.
    look_ahead_ = std::clamp(look_ahead, 0.0001f, 1.0f);
    forward_ = forward;
    set_rotation_z_ = std::move(set_rotation_z);
    return *this;
}

void PathTween::Startup() {
    std::vector<Vec3> points;
    points.reserve(waypoints_.size() + 1);
    const Vec3 start = getter_();
    points.push_back(start);
    for (std::size_t i = 0; i < waypoints_.size(); ++i) {
        if (i == 0 && (waypoints_[0] - start).Length() < 1e-4f) continue;
        points.push_back(relative_ ? start + waypoints_[i] : waypoints_[i]);
    }
    path_ = TweenPath(std::move(points), type_, resolution_);
}

bool PathTween::Render(double position) {
    if (!TargetAlive()) return false;
    const float t = Eased(position);
    const Vec3 p = path_.PointAt(t);
    setter_(p);
    if (set_rotation_z_ && path_.Length() > 0) {
        // Near the end there is nothing ahead: look from behind instead.
        Vec3 dir =
            t + look_ahead_ <= 1 ? path_.PointAt(t + look_ahead_) - p : p - path_.PointAt(t - look_ahead_);
        // A direction with almost no x and y has no usable angle, so the last rotation stays.
        if (std::abs(dir.x) + std::abs(dir.y) > 1e-6f) {
            const float deg = 180 / std::numbers::pi_v<float>;
            // Heading straight up writes 90 with forward (1, 0, 0) and 0 with forward (0, 1, 0).
            set_rotation_z_((std::atan2(dir.y, dir.x) - std::atan2(forward_.y, forward_.x)) * deg);
        }
    }
    return true;
}

}  // namespace mx
