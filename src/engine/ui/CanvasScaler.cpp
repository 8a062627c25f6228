/*
 * Takes the smaller of the two axis ratios: a 1080x2400 window gives min(1, 1.25) = 1. A zero or
 * negative size gives 1 rather than a useless scale.
 */
#include "engine/ui/CanvasScaler.hpp"

#include <algorithm>

#include "engine/App.hpp"

namespace mx {

float CanvasScaler::ExpandScale(Vec2 screen, Vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float CanvasScaler::ScaleFactor() const {
    App* app = App::Current();
    if (!app) return 1;
    return ExpandScale({static_cast<float>(app->ScreenWidth()), static_cast<float>(app->ScreenHeight())},
                       reference_resolution);
}

}  // namespace mx
