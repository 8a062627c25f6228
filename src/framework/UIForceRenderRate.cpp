/*
 * Averages the frame rate over windows of unscaled time, so slowing the game does not distort it.
 */
#include "framework/UIForceRenderRate.hpp"

#include <cmath>
#include <string>

#include "engine/Time.hpp"

void UIForceRenderRate::Update() {
    ++frames_;
    elapsed_ += mx::Time::UnscaledDeltaTime();
    if (elapsed_ < kWindow) return;
    // 31 frames in 0.51 s make about 60.8, shown as 61.
    SetText("FPS: " + std::to_string(static_cast<int>(std::ceil(frames_ / elapsed_))));
    frames_ = 0;
    elapsed_ = 0;
}
