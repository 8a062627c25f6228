#pragma once
// Shakes and punches of a 3-D value (a position, a scale, or a rotation in degrees on z)
// around the value it had at the start, ending back on it. A shake jumps to random
// offsets `vibrato` times a second, each turned from the last by about 180 degrees give
// or take `randomness`, shrinking towards the end when fading out; its draws come from
// the TweenManager's random source when it starts. A punch swings out to `punch` and back
// through smaller swings, `elasticity` scaling the swings past the start.

#include <functional>
#include <vector>

#include "engine/Math.hpp"
#include "engine/tween/Tween.hpp"

namespace mx {

struct ShakeSettings {
    Vec3 strength{1, 1, 1};
    int vibrato = 10;       // offsets per second
    float randomness = 90;  // degrees, 0..180
    bool fade_out = true;
};

struct PunchSettings {
    Vec3 punch{1, 1, 1};
    int vibrato = 10;      // swings per second
    float elasticity = 1;  // 0..1
};

class ShakeTween final : public Tween {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(const Vec3&)>;

    ShakeTween(Getter getter, Setter setter, float duration, ShakeSettings shake);
    ShakeTween(Getter getter, Setter setter, float duration, PunchSettings punch);

    // Offsets from the start, one per step; the last is zero (filled when it starts).
    const std::vector<Vec3>& Offsets() const { return offsets_; }

protected:
    void Startup() override;
    bool Render(double position) override;

private:
    void BuildShake();
    void BuildPunch();

    Getter getter_;
    Setter setter_;
    bool is_punch_;
    ShakeSettings shake_;
    PunchSettings punch_;
    Vec3 start_;
    std::vector<Vec3> offsets_;
};

}  // namespace mx
