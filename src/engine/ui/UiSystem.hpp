#pragma once
// Walks the scene once per use and collects what is drawn: every root or sorting-overriding
// canvas and every sprite or world renderer (particles) is a batch, batches sort by sorting
// order (ties in hierarchy order), and inside a batch graphics draw in hierarchy order. Each
// draw blends by its graphic's mode (alpha or additive), never by state left on a texture. Canvas-group alpha
// multiplies down the tree; rect masks clip to their rect. The raycast walks the same list
// backwards. Several screen cameras draw in turns by depth (Camera); an image effect on the
// "UI Camera" takes the frame through its mesh (ImageEffect). Drawing converts each mesh to
// the screen and submits it with SDL_RenderGeometry; a null renderer does all but the
// submission (benchmarks). Main thread only.

#include <cstddef>
#include <vector>

#include "engine/Math.hpp"

struct SDL_Renderer;

namespace mx {

class Graphic;
class Node;

class UiSystem {
public:
    // Adds the frame hooks once per app: pointer events after input, drawing.
    static void Install();
    // Forgets what the last frame collected (the app's shutdown).
    static void Reset();

    // The first raycast-target graphic under a screen point (reference pixels, bottom-left
    // origin) whose canvas raycaster is on and whose canvas groups let touches through.
    static Graphic* Raycast(Vec2 screen);
    // Every such graphic under the point, topmost first.
    static std::vector<Graphic*> RaycastAll(Vec2 screen);
    static void Render(SDL_Renderer* renderer);

    // The node's rect on screen as an axis-aligned box; false when the node is missing.
    static bool ScreenRect(const Node* node, Vec2& min, Vec2& max);
    // A world point as the screen shows it, in the space of the node's canvas (or the camera's).
    static Vec2 WorldToScreen(const Node* context, Vec3 world);
    static Vec3 ScreenToWorld(const Node* context, Vec2 screen);

    // Of the last Render: graphics and sprite renderers seen, and SDL submissions made.
    static std::size_t LastItemCount();
    static std::size_t LastDrawCalls();
};

}  // namespace mx
