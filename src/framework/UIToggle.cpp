/*
 * Flips the UIComplex on its node at a button click. SetState and Disable bind first, while
 * UpdateState only finds the switch, so a toggle used solely through it reacts to no click.
 */
#include "framework/UIToggle.hpp"

#include "engine/ui/Button.hpp"
#include "framework/UIComplex.hpp"

void UIToggle::Bind() {
    // Without this a second call would add another click listener, and two flips cancel out.
    if (bound_) return;
    bound_ = true;
    complex_ = GetComponent<UIComplex>();
    button_ = GetComponent<mx::Button>();
    if (mx::Button* b = button_.Get()) {
        // Reads the state at click time, so changes made elsewhere count.
        click_id_ = b->onClick.AddListener([this] {
            if (UIComplex* c = complex_.Get()) c->SetState(!c->IsDefault);
        });
    }
}

void UIToggle::SetState(bool isDefault, std::function<void(bool)> callback) {
    Bind();
    UIComplex* c = complex_.Get();
    if (!c) return;
    c->SetState(isDefault);
    // Added after the state is set, so the initial state never reaches it.
    if (callback) listeners_.push_back(c->onChanged.Add(std::move(callback)));
}

void UIToggle::UpdateState(bool isDefault) {
    if (UIComplex* c = complex_ ? complex_.Get() : GetComponent<UIComplex>()) c->SetState(isDefault);
}

void UIToggle::Disable() {
    Bind();
    if (mx::Button* b = button_.Get()) b->interactable = false;
    if (UIComplex* c = complex_.Get()) c->SetState(true);
}

void UIToggle::OnDestroy() {
    if (mx::Button* b = button_.Get()) b->onClick.RemoveListener(click_id_);
    listeners_.clear();
}
