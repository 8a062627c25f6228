#pragma once
// An orthographic camera looking at world space, centred on its node's world position.
// With the default size 9.6 the reference screen is 19.2 units high, 100 reference pixels
// a unit. Screen points are reference pixels of the 1080x1920 canvas, bottom-left origin.

#include <string_view>

#include "engine/Math.hpp"
#include "engine/ui/UiElement.hpp"

namespace mx {

class Camera final : public UiElement {
public:
    static constexpr std::string_view kUiCameraName = "UI Camera";
    static constexpr float kDefaultOrthographicSize = 9.6f;

    Camera() : UiElement(UiKind::Other) {}

    float orthographic_size = kDefaultOrthographicSize;

    // Reference pixels per world unit.
    float PixelsPerUnit() const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;

    // The camera on the root node "UI Camera", or null.
    static Camera* FindUiCamera();
    // The same, made as a persistent root node at the origin when there is none.
    static Camera* EnsureUiCamera();
};

}  // namespace mx
