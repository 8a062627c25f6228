#pragma once
// The ripple's look, from the shipped settings asset "WaterRippleSettings" ({"Scale": [start,
// end], "Duration": seconds, "Strength": factor}). A missing asset or field keeps the default
// with one warning.

#include "engine/Math.hpp"

struct WaterRippleSettings {
    static constexpr const char* kAssetName = "WaterRippleSettings";

    mx::Vec2 Scale{1, 2};
    float Duration = 0.15f;
    float Strength = 1;

    static WaterRippleSettings Load();
};
