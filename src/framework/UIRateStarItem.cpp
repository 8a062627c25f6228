/*
 * Binds a star's click to an action and switches its look through the UIComplex on the same node.
 */
#include "framework/UIRateStarItem.hpp"

#include "framework/UIComplex.hpp"
#include "framework/UIPointerHandler.hpp"

void UIRateStarItem::Initialized(std::function<void()> action) {
    if (initialized_) return;
    initialized_ = true;
    uIComplex = GetComponent<UIComplex>();
    button = GetComponent<UIPointerHandler>();
    if (UIPointerHandler* h = button.Get(); h && action)
        click_ =
            h->onPointerClick.Add([action = std::move(action)](const mx::PointerEventData&) { action(); });
}

void UIRateStarItem::SetState(bool isDefault) {
    // SetState may come before Initialized has stored the switch, so it is looked up then.
    UIComplex* c = uIComplex ? uIComplex.Get() : GetComponent<UIComplex>();
    if (c) c->SetState(isDefault);
}
