/*
 * Looks up localized texts and refreshes whole subtrees after a language change.
 */
#include "framework/UILocalization.hpp"

#include "engine/Node.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/UIFontLabel.hpp"

std::string UILocalization::Text() const {
    return LocalizationHelper::Get(path)->GetString(key, "");
}

void UILocalization::RefreshAll(mx::Node* root) {
    if (!root) return;
    for (UILocalization* l : root->GetComponentsInChildren<UILocalization>(true)) l->Refresh();
    // Font labels do not derive from UILocalization, so they need a pass of their own.
    for (UIFontLabel* f : root->GetComponentsInChildren<UIFontLabel>(true)) f->Refresh();
}
