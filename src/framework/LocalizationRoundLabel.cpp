/*
 * Runs Text() through the formatter for the curved label, which is searched for again whenever the
 * reference is empty.
 */
#include "framework/LocalizationRoundLabel.hpp"

#include "engine/Formatter.hpp"
#include "engine/Node.hpp"

void LocalizationRoundLabel::Refresh() {
    if (!default_label && node()) default_label = node()->GetComponentInChildren<UIRoundLabel>();
    if (UIRoundLabel* label = default_label.Get()) label->SetContent(mx::Formatter::Format(Text()));
}
