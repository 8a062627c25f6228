#pragma once
// A canvas: the root of a tree of graphics drawn together at one sorting order. A canvas
// with no canvas above it is a root canvas: it covers the 1080x1920 reference screen and
// the UI system places its node (overlay: world = reference pixels from the bottom-left;
// camera: the "UI Camera"'s world units, 100 reference pixels a unit). A nested canvas
// draws with its parent unless it overrides the sorting. Switching the component off
// (enabled) hides its tree without deactivating the node.

#include <cstdint>

#include "engine/ui/UiElement.hpp"

namespace mx {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas final : public UiElement {
public:
    Canvas() : UiElement(UiKind::Canvas) {}

    std::int16_t sorting_order = 0;
    bool override_sorting = false;
    RenderMode render_mode = RenderMode::ScreenSpaceOverlay;
    // Camera mode without one set: the scene's "UI Camera" (a default one is made on need).
    Camera* world_camera = nullptr;

    // True when no enabled canvas lies above.
    bool IsRootCanvas() const;
    // The canvas whose sorting order this one draws at (itself when root or overriding).
    Canvas* SortingCanvas();
    // Puts a root canvas's node where its mode wants it; nested canvases are left alone.
    void PlaceRoot();
    // The camera used in camera mode (null in overlay mode).
    Camera* EffectiveCamera() const;

    void Awake() override { PlaceRoot(); }
    void OnEnable() override { PlaceRoot(); }
};

}  // namespace mx
