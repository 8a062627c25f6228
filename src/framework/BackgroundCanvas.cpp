#include "framework/BackgroundCanvas.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/Node.hpp"
#include "engine/ui/Camera.hpp"

void BackgroundCanvas::OnCreate() {
    CanvasScaler = GetComponent<mx::CanvasScaler>();
    Canvas = GetComponent<mx::Canvas>();
    if (!Canvas) Canvas = node()->AddComponent<mx::Canvas>();
    Canvas->render_mode = _renderMode;
    if (!Canvas->world_camera) Canvas->world_camera = mx::Camera::FindUiCamera();
    // The canvas placed itself for the mode it had when it was added; a screen positioned in
    // this same frame must already stand where the camera shows it.
    Canvas->PlaceRoot();
}

void BackgroundCanvas::UpdateLayer(int layer) {
    if (!Canvas) return;
    Canvas->sorting_order = static_cast<std::int16_t>(std::clamp(layer, -32768, 32767));
}

int BackgroundCanvas::GetLayer() const {
    return Canvas ? Canvas->sorting_order : 0;
}
