#pragma once
// Moves a position along a TweenPath at even speed. The path starts where the target is
// when the tween starts, then runs through the waypoints (a first waypoint on the start
// itself is not doubled). Optionally turns the target along the path: the z rotation that
// points its `forward` axis at the point `look_ahead` further on (fraction of the path).

#include <functional>
#include <vector>

#include "engine/Math.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenPath.hpp"

namespace mx {

class PathTween final : public Tween {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(const Vec3&)>;

    PathTween(Getter getter, Setter setter, std::vector<Vec3> waypoints, float duration,
              PathType type = PathType::Linear, int resolution = 10);

    // Turns the target along the path through `set_rotation_z` (degrees).
    PathTween& SetLookAhead(float look_ahead, Vec3 forward, std::function<void(float)> set_rotation_z);

    // The measured path (empty until the tween starts).
    const TweenPath& Path() const { return path_; }

protected:
    void Startup() override;
    bool Render(double position) override;

private:
    Getter getter_;
    Setter setter_;
    std::vector<Vec3> waypoints_;
    PathType type_;
    int resolution_;
    TweenPath path_;
    float look_ahead_ = 0;
    Vec3 forward_{1, 0, 0};
    std::function<void(float)> set_rotation_z_;
};

}  // namespace mx
