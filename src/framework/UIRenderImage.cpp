/*
 * Puts a camera's render texture into the raw image on its node. Start sets the sizes, and Attach
 * then runs every frame, since the texture can appear, change or go with its camera.
 */
#include "framework/UIRenderImage.hpp"

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/RawImage.hpp"

void UIRenderImage::Start() {
    // Set before the checks, so LateUpdate keeps calling Attach even when Start returns early.
    started_ = true;
    mx::Camera* cam = _Camera.Get();
    if (!cam) {
        mx::log::Warningf("[UIRenderImage] {}: no camera set", node()->Path());
        return;
    }
    if (!node()->GetComponent<mx::RawImage>()) {
        mx::log::Warningf("[UIRenderImage] {}: no raw image to show the camera in", node()->Path());
        return;
    }
    cam->SetTargetSize(kWidth, kHeight);
    node()->size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    Attach();
}

void UIRenderImage::LateUpdate() {
    if (started_) Attach();
}

void UIRenderImage::Attach() {
    mx::Camera* cam = _Camera.Get();
    auto* raw = node()->GetComponent<mx::RawImage>();
    if (!raw) return;
    if (!cam) {
        // Cleared only if this component had set a texture; one from elsewhere stays.
        if (shown_) raw->SetTexture(static_cast<SDL_Texture*>(nullptr));
        shown_ = nullptr;
        return;
    }
    mx::App* app = mx::App::Current();
    SDL_Texture* tex = cam->TargetTexture(app ? app->Renderer() : nullptr);
    if (tex != shown_) raw->SetTexture(tex);
    shown_ = tex;
}

void UIRenderImage::OnDestroy() {
    // The image lets go of the texture before the camera releases it, so it is not left pointing
    // at a freed one.
    if (auto* raw = node()->GetComponent<mx::RawImage>()) raw->SetTexture(static_cast<SDL_Texture*>(nullptr));
    if (mx::Camera* cam = _Camera.Get()) {
        cam->ReleaseTarget();
        cam->SetTargetSize(0, 0);
    }
}
