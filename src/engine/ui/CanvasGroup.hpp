#pragma once
// Alpha for a whole subtree (multiplied down the tree), and two switches for it: whether
// its graphics take touches (blocks_raycasts) and whether its controls respond (interactable).

#include "engine/ui/UiElement.hpp"

namespace mx {

class CanvasGroup final : public UiElement {
public:
    CanvasGroup() : UiElement(UiKind::CanvasGroup) {}

    float alpha = 1;
    bool blocks_raycasts = true;
    bool interactable = true;
    bool ignore_parent_groups = false;

    // False when this or an enclosing enabled group (up to one ignoring its parents) is not interactable.
    static bool GroupsAllowInteraction(const Node* node);
};

}  // namespace mx
