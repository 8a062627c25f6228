/*
 * Hooks each tab's button to SetIndex on creation and undoes that on destruction. SetIndex passes
 * over all items, so one call both selects a tab and clears the others, before listeners hear of
 * the index.
 */
#include "framework/UITabView.hpp"

#include <algorithm>

#include "engine/ui/Button.hpp"
#include "framework/UIComplex.hpp"

namespace {

mx::Button* ButtonOf(const UITabItem& item) {
    UIComplex* c = item.Complex.Get();
    return c ? c->GetComponent<mx::Button>() : nullptr;
}

}  // namespace

void UITabView::Awake() {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (mx::Button* b = ButtonOf(items[i])) {
            const int index = static_cast<int>(i);
            clicks_.emplace_back(b, b->onClick.AddListener([this, index] { SetIndex(index); }));
        }
    }
    SetIndex(0);
}

void UITabView::OnDestroy() {
    // The listeners capture this, so they must not outlive the view; a button already gone is
    // skipped.
    for (auto& [button, id] : clicks_)
        if (mx::Button* b = button.Get()) b->onClick.RemoveListener(id);
    clicks_.clear();
}

void UITabView::SetIndex(int index) {
    if (items.empty()) return;  // nothing to select, and no index to report
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        if (mx::Node* page = items[i].Object.Get()) page->SetActive(selected);
        // The switch's default state is the unlit one, hence the negation.
        if (UIComplex* c = items[i].Complex.Get()) c->SetState(!selected);
        if (mx::Button* b = ButtonOf(items[i])) b->interactable = !selected;
    }
    onChanged.Invoke(index);
}
