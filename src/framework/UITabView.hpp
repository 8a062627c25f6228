#pragma once
// Tabs: clicking an item's button selects it; the selected page is shown, its switch is
// lit and its button is not interactable. Selects tab 0 on creation.

#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "framework/EventInt.hpp"
#include "framework/UITabItem.hpp"

namespace mx {
class Button;
}

class UITabView : public mx::Component {
public:
    std::vector<UITabItem> items;
    EventInt onChanged;

    void Awake() override;
    void OnDestroy() override;
    // Clamped to the items; raises onChanged(index) even when it was already selected.
    void SetIndex(int index);

private:
    std::vector<std::pair<mx::Weak<mx::Button>, int>> clicks_;
};
