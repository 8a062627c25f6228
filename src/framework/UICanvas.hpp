#pragma once
// A screen's main (or background) canvas: adds the raycaster that decides whether the
// canvas takes touches, and `Root`, its first child, the content the effects scale and
// fade (empty when the canvas has no child).

#include "engine/Weak.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "framework/BackgroundCanvas.hpp"

class UICanvas : public BackgroundCanvas {
public:
    mx::GraphicRaycaster* Raycaster = nullptr;
    mx::Weak<mx::Node> Root;

    // Base hook first; a raycaster missing on the node is added.
    void OnCreate() override;
};
