/*
 * Chains up to two steps: UiSystem converts between screen and world for the canvas of the given
 * node, and the node's transform converts between world and its local space.
 */
#include "engine/ui/RectTransformUtility.hpp"

#include "engine/Node.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Node* rect, Vec2 screen, Vec2& local) {
    if (!rect) return false;
    local = rect->InverseTransformPoint(UiSystem::ScreenToWorld(rect, screen).xy());
    return true;
}

Vec2 RectTransformUtility::LocalPointToScreenPoint(const Node* rect, Vec2 local) {
    // A null rect gives the point back unconverted.
    if (!rect) return local;
    return UiSystem::WorldToScreen(rect, Vec3(rect->TransformPoint(local)));
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Node* context, Vec3 world) {
    return UiSystem::WorldToScreen(context, world);
}

}  // namespace mx
