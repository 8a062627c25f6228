#pragma once
// Easing curves: pure functions from progress 0..1 to eased progress (0 at 0, 1 at 1;
// back and elastic overshoot in between). A tween remaps its time through one of these
// or through a function ease of the caller's.

#include <functional>

namespace mx {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

using EaseFunction = std::function<float(float)>;

// Eased progress of t; t outside 0..1 is clamped first.
float EaseValue(Ease ease, float t);

}  // namespace mx
