/*
 * Writes Text() to the label, searching again whenever the weak reference is empty.
 */
#include "framework/LocalizationLabel.hpp"

#include "engine/Node.hpp"

void LocalizationLabel::Refresh() {
    if (!default_label && node()) default_label = node()->GetComponentInChildren<mx::Label>(true);
    if (mx::Label* label = default_label.Get()) label->SetText(Text());
}
