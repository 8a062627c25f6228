/*
 * Resolves a canvas's role by walking up its parents, passing over disabled canvases, and lines a
 * root canvas up with the reference screen or its camera. Placement follows the camera's current
 * position and size, so it has to run again after those change.
 */
#include "engine/ui/Canvas.hpp"

#include <cmath>

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Camera.hpp"

namespace mx {

bool Canvas::IsRootCanvas() const {
    for (Node* p = node()->Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled) return false;
    return true;
}

// Keeps the highest enabled canvas met, stopping at the first that overrides sorting: with A above
// B above C, C gets B if B overrides, else A.
Canvas* Canvas::SortingCanvas() {
    if (override_sorting) return this;
    Canvas* found = this;
    for (Node* p = node()->Parent(); p; p = p->Parent()) {
        auto* c = p->GetComponent<Canvas>();
        if (!c || !c->enabled) continue;
        found = c;
        if (c->override_sorting) break;
    }
    return found;
}

Camera* Canvas::EffectiveCamera() const {
    if (render_mode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (world_camera) return world_camera;
    return Camera::EnsureUiCamera();
}

void Canvas::PlaceRoot() {
    Node* n = node();
    if (!n || !IsRootCanvas()) return;
    Vec3 pos{App::kReferenceWidth * 0.5f, App::kReferenceHeight * 0.5f, 0};
    float k = 1;
    if (Camera* cam = EffectiveCamera()) {
        Vec3 c = cam->node()->WorldPosition();
        pos = {c.x, c.y, 0};
        k = 1.f / cam->PixelsPerUnit();
    }
    n->anchor_min = n->anchor_max = n->pivot = Vec2{0.5f, 0.5f};
    n->size = Vec2{static_cast<float>(App::kReferenceWidth), static_cast<float>(App::kReferenceHeight)};
    Vec3 ps = n->Parent() ? n->Parent()->LossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
    // Divides out the parent's scale so that the world scale comes to k: at 100 pixels a unit
    // under a parent scaled by 2, 0.01 / 2 = 0.005.
    Vec3 want_scale{div(k, ps.x), div(k, ps.y), 1};
    if (!(n->scale == want_scale)) n->scale = want_scale;
    float want_rot = n->Parent() ? -n->Parent()->WorldRotationZ() : 0.f;
    if (n->rotation_z != want_rot) n->rotation_z = want_rot;
    // Compared only after the layout, scale and rotation are set; the node's own z is kept.
    Vec3 now = n->WorldPosition();
    if (std::abs(now.x - pos.x) > 1e-4f || std::abs(now.y - pos.y) > 1e-4f)
        n->SetWorldPosition({pos.x, pos.y, now.z});
}

}  // namespace mx
