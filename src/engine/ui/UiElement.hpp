#pragma once
// The base of the engine's UI components: a kind tag so the UI system reads a node's
// components with one cast each, and the first one made installs the UI system's frame
// hooks (pointer events after input, drawing in the draw phase).

#include "engine/Component.hpp"

namespace mx {

enum class UiKind {
    Canvas,
    CanvasScaler,
    Raycaster,
    CanvasGroup,
    Graphic,
    Modifier,
    Mask,
    SpriteRenderer,
    Other
};

class UiElement : public Component {
public:
    explicit UiElement(UiKind kind);
    UiKind Kind() const { return kind_; }

private:
    UiKind kind_;
};

}  // namespace mx
