#include "framework/UILongButton.hpp"

void UILongButton::OnPointerDown(mx::PointerEventData& /*e*/) {
    if (!interactable) return;
    StopRoutine(hold_);
    pressed_ = true;
    onClickStart.Invoke();
    hold_ = StartRoutine(Hold());
}

void UILongButton::OnPointerUp(mx::PointerEventData& /*e*/) {
    EndHold();
}

void UILongButton::OnPointerExit(mx::PointerEventData& /*e*/) {
    EndHold();
}

void UILongButton::EndHold() {
    // Release and leave both come at the end of a touch; one press ends once.
    if (!pressed_) return;
    pressed_ = false;
    StopRoutine(hold_);
    hold_ = {};
    onClickCancel.Invoke();
}

mx::Routine UILongButton::Hold() {
    for (int n = 1; n <= kSteps; ++n) {
        co_await mx::WaitSeconds(kStep);
        onClickUpdate.Invoke(n);
    }
    onClick.Invoke();
}
