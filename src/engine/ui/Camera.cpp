#include "engine/ui/Camera.hpp"

#include <algorithm>

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace mx {

float Camera::PixelsPerUnit() const {
    float size = std::max(orthographic_size, 1e-4f);
    return App::kReferenceHeight * 0.5f / size;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec2 c = node()->WorldPosition().xy();
    float k = PixelsPerUnit();
    return {(world.x - c.x) * k + App::kReferenceWidth * 0.5f,
            (world.y - c.y) * k + App::kReferenceHeight * 0.5f};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 c = node()->WorldPosition().xy();
    float k = PixelsPerUnit();
    return {(screen.x - App::kReferenceWidth * 0.5f) / k + c.x,
            (screen.y - App::kReferenceHeight * 0.5f) / k + c.y, 0};
}

Camera* Camera::FindUiCamera() {
    Node* n = Scene::FindRoot(kUiCameraName);
    return n ? n->GetComponent<Camera>() : nullptr;
}

Camera* Camera::EnsureUiCamera() {
    if (Camera* c = FindUiCamera()) return c;
    Node* n = Scene::FindRoot(kUiCameraName);
    if (!n) {
        n = Node::Create(std::string(kUiCameraName));
        n->persistent = true;
    }
    return n->AddComponent<Camera>();
}

}  // namespace mx
