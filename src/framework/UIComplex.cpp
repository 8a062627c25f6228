/*
 * Shows one of two nodes by state and reports real changes.
 */
#include "framework/UIComplex.hpp"

#include "engine/Node.hpp"

void UIComplex::SetState(bool isDefault) {
    // Applied even when the state is unchanged, so nodes switched elsewhere are brought back in
    // line.
    ShowState(isDefault);
    if (isDefault == IsDefault) return;
    // Stored before the event, so a handler that sets the same state again raises nothing.
    IsDefault = isDefault;
    onChanged.Invoke(isDefault);
}

void UIComplex::ShowState(bool isDefault) {
    if (mx::Node* n = DefaultObject.Get()) n->SetActive(isDefault);
    if (mx::Node* n = LightObject.Get()) n->SetActive(!isDefault);
}
