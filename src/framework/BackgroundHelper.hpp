#pragma once
// The dimming layer: one full-screen black image on its own canvas, drawn just below the
// top screen whenever two or more screens are open, and swallowing touches meant for the
// screens beneath. Fades run on real time, so they finish while the game's time is stopped.

#include <string_view>

#include "engine/tween/TweenHandle.hpp"
#include "engine/ui/Image.hpp"
#include "framework/SingletonBehaviour.hpp"

class UICanvas;

class BackgroundHelper : public SingletonBehaviour<BackgroundHelper> {
public:
    static constexpr std::string_view TypeName = "BackgroundHelper";
    static constexpr float default_gray_color = 0.8f;

    ::UICanvas* UICanvas = nullptr;
    mx::Image* Background = nullptr;

    void Awake() override;

    // After every change of a stack: order, touch blocking and the alpha to fade to (0.5 s).
    void UpdateLayer(float grayColor);
    // Alpha 0 at once.
    void ClearBackground();
    // Drawn at sort_layer, fading to grayColor in 1 s.
    void VisableLayer(int sort_layer, float grayColor);

    float Alpha() const;

private:
    void FadeTo(float alpha, float seconds);
    mx::TweenHandle fade_;
};
