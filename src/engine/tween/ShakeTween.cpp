/*
 * Fills a table of offsets when the tween starts and plays it back around the starting value.
 * Startup reads start_ and builds offsets_ as a shake or a punch; Render then blends from one
 * offset to the next, beginning at zero. Both builders leave the last entry zero, which brings the
 * value back.
 */
#include "engine/tween/ShakeTween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tween/TweenManager.hpp"

namespace mx {
namespace {

// Steps in a shake or punch: at least two, so it goes out and comes back.
int StepCount(int vibrato, double duration) {
    // A vibrato of 10 over 0.5 s gives 5 steps; a negative one counts as zero and gives the
    // minimum.
    return std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
}

}  // namespace

// Shakes and punches keep time evenly unless told otherwise.
ShakeTween::ShakeTween(Getter getter, Setter setter, float duration, ShakeSettings shake)
    : Tween(duration, Ease::Linear),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      is_punch_(false),
      shake_(shake) {}

ShakeTween::ShakeTween(Getter getter, Setter setter, float duration, PunchSettings punch)
    : Tween(duration, Ease::Linear),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      is_punch_(true),
      punch_(punch) {}

void ShakeTween::Startup() {
    start_ = getter_();
    if (is_punch_) {
        BuildPunch();
    } else {
        BuildShake();
    }
}

void ShakeTween::BuildShake() {
    TweenManager& random = TweenManager::Get();
    const int steps = StepCount(shake_.vibrato, duration_);
    const float randomness = std::clamp(shake_.randomness, 0.0f, 180.0f);
    constexpr float kRad = std::numbers::pi_v<float> / 180;
    offsets_.assign(steps, Vec3{});
    float angle = random.RandomValue() * 360;
    for (int i = 0; i + 1 < steps; ++i) {
        // With 5 steps the fades are 1, 0.8, 0.6 and 0.4.
        const float fade = shake_.fade_out ? 1 - static_cast<float>(i) / steps : 1;
        // A randomness of 90 turns the direction by 90 to 270 degrees.
        if (i > 0) angle += 180 + (random.RandomValue() * 2 - 1) * randomness;
        const float c = std::cos(angle * kRad), s = std::sin(angle * kRad);
        // z alone (a rotation) swings to alternate sides by a random share of the strength.
        const float z_sign = i % 2 == 0 ? 1.0f : -1.0f;
        // At randomness 90 the share lies between 0.75 and 1.
        const float z_share = 1 - random.RandomValue() * randomness / 180 * 0.5f;
        offsets_[i] =
            Vec3{shake_.strength.x * c, shake_.strength.y * s, shake_.strength.z * z_sign * z_share} * fade;
    }
}

void ShakeTween::BuildPunch() {
    const int steps = StepCount(punch_.vibrato, duration_);
    const float elasticity = std::clamp(punch_.elasticity, 0.0f, 1.0f);
    offsets_.assign(steps, Vec3{});
    for (int i = 0; i + 1 < steps; ++i) {
        // With 5 steps and elasticity 0.5 the factors are 1, -0.375, 0.5 and -0.125, then the
        // closing zero.
        const float decay = 1 - static_cast<float>(i) / (steps - 1);
        offsets_[i] = punch_.punch * (decay * (i % 2 == 0 ? 1 : -elasticity));
    }
}

bool ShakeTween::Render(double position) {
    if (!TargetAlive()) return false;
    const float at = Eased(position) * static_cast<float>(offsets_.size());
    const int i = std::clamp(static_cast<int>(at), 0, static_cast<int>(offsets_.size()));
    // Progress 1 gives an index equal to the size; the start is then written exactly, not through
    // a blend.
    if (i >= static_cast<int>(offsets_.size())) {
        setter_(start_);
        return true;
    }
    // With at = 2.25 the value is a quarter of the way from offsets_[1] to offsets_[2].
    const Vec3 from = i == 0 ? Vec3{} : offsets_[i - 1];
    setter_(start_ + Lerp(from, offsets_[i], at - static_cast<float>(i)));
    return true;
}

}  // namespace mx
