/*
 * Converts between world units and reference pixels around the camera node's position, manages an
 * optional render texture, and finds or makes the UI camera. SetTargetSize only records a size;
 * TargetTexture makes the texture later, and resizing and destruction both free it through
 * ReleaseTarget.
 */
#include "engine/ui/Camera.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/App.hpp"
#include "engine/Log.hpp"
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

Camera::~Camera() {
    ReleaseTarget();
}

// A failed TargetTexture zeroes the stored size, so setting the same size again counts as a change
// and allows another try.
void Camera::SetTargetSize(int width, int height) {
    if (width == target_w_ && height == target_h_) return;
    ReleaseTarget();
    target_w_ = std::max(width, 0);
    target_h_ = std::max(height, 0);
}

SDL_Texture* Camera::TargetTexture(SDL_Renderer* renderer) {
    if (target_ || !renderer || !HasTarget()) return target_;
    target_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, target_w_, target_h_);
    if (!target_) {
        mx::log::Errorf("[Camera] render target {}x{} not made: {}", target_w_, target_h_, SDL_GetError());
        // Not asked again every frame.
        target_w_ = target_h_ = 0;
    }
    return target_;
}

void Camera::ReleaseTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
}

Camera* Camera::FindUiCamera() {
    Node* n = Scene::FindRoot(kUiCameraName);
    return static_cast<Camera*>(FindUiElement(n, UiKind::Camera));
}

// A root node of that name without a camera is reused, its persistent flag left as it was.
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
