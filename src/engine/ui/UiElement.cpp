#include "engine/ui/UiElement.hpp"

#include "engine/Node.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {

UiElement::UiElement(UiKind kind) : kind_(kind) {
    ui_element_ = true;
    UiSystem::Install();
}

UiElement* FindUiElement(const Node* node, UiKind kind) {
    if (!node) return nullptr;
    for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
        UiElement* e = AsUiElement(node->GetComponentAt(i));
        if (e && e->Kind() == kind && !e->IsPendingDestroy()) return e;
    }
    return nullptr;
}

// Walks up reading each node's components in place: called per ancestor by the event
// system and by every button each frame, it must not allocate.
bool CanvasGroup::GroupsAllowInteraction(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            UiElement* e = AsUiElement(n->GetComponentAt(i));
            if (!e || e->Kind() != UiKind::CanvasGroup || e->IsPendingDestroy()) continue;
            auto* g = static_cast<CanvasGroup*>(e);
            if (!g->enabled) continue;
            if (!g->interactable) return false;
            if (g->ignore_parent_groups) return true;
        }
    }
    return true;
}

}  // namespace mx
