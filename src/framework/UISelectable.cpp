/*
 * Plays the breathe effect on the pressed node; a node without a button has nothing to block it.
 */
#include "framework/UISelectable.hpp"

#include "engine/ui/Button.hpp"
#include "framework/TransformExtension.hpp"

void UISelectable::OnPointerDown(mx::PointerEventData& /*e*/) {
    if (auto* b = GetComponent<mx::Button>(); b && !b->interactable) return;
    if (BreatheY)
        TransformExtension::DOBreatheY(node());
    else
        TransformExtension::DOBreathe(node());
}
