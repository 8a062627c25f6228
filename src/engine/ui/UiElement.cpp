#include "engine/ui/UiElement.hpp"

#include "engine/Node.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {

UiElement::UiElement(UiKind kind) : kind_(kind) {
    UiSystem::Install();
}

bool CanvasGroup::GroupsAllowInteraction(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        for (auto* g : n->GetComponents<CanvasGroup>()) {
            if (!g->enabled) continue;
            if (!g->interactable) return false;
            if (g->ignore_parent_groups) return true;
        }
    }
    return true;
}

}  // namespace mx
