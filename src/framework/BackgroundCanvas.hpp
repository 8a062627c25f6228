#pragma once
// The base of every screen canvas: holds the canvas and scaler of its node and, when it is
// created, puts the canvas in its render mode (camera by default) looking through the
// "UI Camera". Sorting orders are the canvas's 16-bit ones (values outside are clamped).

#include "engine/Component.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"

class BackgroundCanvas : public mx::Component {
public:
    mx::CanvasScaler* CanvasScaler = nullptr;
    mx::Canvas* Canvas = nullptr;
    mx::RenderMode _renderMode = mx::RenderMode::ScreenSpaceCamera;

    void Awake() override { OnCreate(); }
    // The creation hook; a canvas missing on the node is added.
    virtual void OnCreate();

    void UpdateLayer(int layer);
    int GetLayer() const;
};
