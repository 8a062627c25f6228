#pragma once
// The base of the engine's UI components: a kind tag so the UI system reads a node's
// components without a cast (a subclass of Graphic, MeshModifier or any other base here
// gets its base's kind), and the first one made installs the UI system's frame hooks
// (pointer events after input, drawing in the draw phase).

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
    Camera,
    Other
};

class UiElement : public Component {
public:
    explicit UiElement(UiKind kind);
    UiKind Kind() const { return kind_; }

private:
    UiKind kind_;
};

// The component as a UI element, or null: a flag test and a static cast.
inline UiElement* AsUiElement(Component* c) {
    return c && c->IsUiElement() ? static_cast<UiElement*>(c) : nullptr;
}
inline const UiElement* AsUiElement(const Component* c) {
    return c && c->IsUiElement() ? static_cast<const UiElement*>(c) : nullptr;
}
// The first live UI element of that kind on the node (enabled or not), or null.
UiElement* FindUiElement(const Node* node, UiKind kind);

}  // namespace mx
