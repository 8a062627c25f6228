#pragma once
// Conversions between screen points (reference pixels of the 1080x1920 canvas, bottom-left
// origin) and a rect's local space (its own units, origin at its pivot), through the camera
// that shows the rect's canvas: the "UI Camera" for camera canvases, none for overlay ones.

#include "engine/Math.hpp"

namespace mx {

class Node;

class RectTransformUtility {
public:
    // False (local left unchanged) when rect is null.
    static bool ScreenPointToLocalPointInRectangle(const Node* rect, Vec2 screen, Vec2& local);
    static Vec2 LocalPointToScreenPoint(const Node* rect, Vec2 local);
    // A world point as the screen shows it, for the canvas of `context`.
    static Vec2 WorldToScreenPoint(const Node* context, Vec3 world);
};

}  // namespace mx
