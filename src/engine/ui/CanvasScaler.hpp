#pragma once
// Scales a root canvas to the screen: reference resolution 1080x1920, "expand" matching,
// so the whole reference canvas fits (scale = min(w / 1080, h / 1920), in window pixels
// per reference pixel). The renderer letterboxes the rest, so the canvas stays 1080x1920.

#include "engine/Math.hpp"
#include "engine/ui/UiElement.hpp"

namespace mx {

class CanvasScaler final : public UiElement {
public:
    CanvasScaler() : UiElement(UiKind::CanvasScaler) {}

    Vec2 reference_resolution{1080, 1920};

    static float ExpandScale(Vec2 screen, Vec2 reference);
    // For the current app's window (1 without an app).
    float ScaleFactor() const;
};

}  // namespace mx
