#pragma once
// Clips everything drawn under its node (and the node itself) to the node's rect, as an
// axis-aligned box on screen; touches outside it miss the clipped graphics too.

#include "engine/ui/UiElement.hpp"

namespace mx {

class RectMask final : public UiElement {
public:
    RectMask() : UiElement(UiKind::Mask) {}
};

}  // namespace mx
