/*
 * Gathers the children's graphics once, then answers a hit test by asking each of them in turn.
 */
#include "framework/UIRaycasts.hpp"

#include "engine/Node.hpp"

void UIRaycasts::Awake() {
    graphics_.clear();
    if (!node()) return;
    for (std::size_t i = 0; i < node()->ChildCount(); ++i)
        for (mx::Graphic* g : node()->GetChild(i)->GetComponents<mx::Graphic>()) graphics_.emplace_back(g);
}

bool UIRaycasts::HitTest(mx::Vec2 local) const {
    if (!node()) return false;
    // Each graphic has its own local space, so the point goes through world space.
    const mx::Vec2 world = node()->TransformPoint(local);
    for (const auto& weak : graphics_) {
        const mx::Graphic* g = weak.Get();
        // Checked per test, so switching raycast_target later takes effect.
        if (!g || !g->raycast_target || !g->node()) continue;
        if (g->HitTest(g->node()->InverseTransformPoint(world))) return true;
    }
    return false;
}
