/*
 * Sizes the camera's render target on creation, then checks its texture again in each late update,
 * so one that appears or changes later still reaches the raw image.
 */
#include "framework/UICanvas3D.hpp"

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Camera.hpp"

void UICanvas3D::Awake() {
    auto* cam = node()->GetComponent<mx::Camera>();
    if (!cam) {
        mx::log::Warningf("[UICanvas3D] {}: not on a camera", node()->Path());
        return;
    }
    mx::App* app = mx::App::Current();
    // Width and height fall back separately to the reference size, so a missing app or a zero
    // reading is not passed on.
    int w = app && app->ScreenWidth() > 0 ? app->ScreenWidth() : mx::App::kReferenceWidth;
    int h = app && app->ScreenHeight() > 0 ? app->ScreenHeight() : mx::App::kReferenceHeight;
    cam->SetTargetSize(w, h);
    Attach();
}

void UICanvas3D::LateUpdate() {
    Attach();
}

void UICanvas3D::Attach() {
    auto* cam = node()->GetComponent<mx::Camera>();
    mx::RawImage* raw = RawImage.Get();
    if (!cam || !raw || !cam->HasTarget()) return;
    mx::App* app = mx::App::Current();
    SDL_Texture* tex = cam->TargetTexture(app ? app->Renderer() : nullptr);
    // shown_ starts null, so the raw image is left untouched until the camera has a texture.
    if (tex != shown_) raw->SetTexture(tex);
    shown_ = tex;
}
