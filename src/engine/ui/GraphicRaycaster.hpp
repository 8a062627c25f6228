#pragma once
// Lets the canvas on its node (and nested canvases without their own) receive pointer
// events; switched off (enabled = false), touches pass through its graphics to what lies below.

#include "engine/ui/UiElement.hpp"

namespace mx {

class GraphicRaycaster final : public UiElement {
public:
    GraphicRaycaster() : UiElement(UiKind::Raycaster) {}
};

}  // namespace mx
