/*
 * Turns pointer events into two flags, held and inside, and picks the tint from them and the
 * interactable state. The handlers that change a flag reapply the tint at once; LateUpdate repeats
 * it, which picks up a changed colour, switch or canvas group that sends no event.
 */
#include "engine/ui/Button.hpp"

#include "engine/Node.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"

namespace mx {

void Button::Awake() {
    if (!target_graphic) target_graphic = node()->GetComponent<Graphic>();
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::GroupsAllowInteraction(node());
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = inside_ = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyTint();
}

void Button::OnPointerExit(PointerEventData&) {
    inside_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

// The event system sends no pointer-up to a disabled button, so flags left set would show it
// pressed when enabled again.
void Button::OnDisable() {
    pressed_ = inside_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = target_graphic.Get();
    if (!g) return;
    const Color& c = !IsInteractable() ? disabled_color : IsPressed() ? pressed_color : normal_color;
    g->SetTint(c);
}

}  // namespace mx
