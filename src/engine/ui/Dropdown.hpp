#pragma once
// A drop-down list: a caption showing the chosen option and, on a tap, the options listed in
// a scroll view on a canvas of its own just above its own canvas (below the caption when
// there is room, else above it). A tap on an option sets `value`, shows it in the caption
// and closes the list; a tap anywhere else closes it too; the back key closes it as a tap
// outside does. onValueChanged runs when a tap changes the value.

#include <string>
#include <vector>

#include "engine/Weak.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiEvent.hpp"

namespace mx {

class Label;
class Node;

class Dropdown final : public UiElement, public IPointerClickHandler {
public:
    Dropdown() : UiElement(UiKind::Other) {}

    Weak<Label> captionText;  // empty: the first label below the node
    float item_height = 90;
    int visible_items = 6;
    int font_size = 40;
    bool interactable = true;
    UiEvent<int> onValueChanged;

    const std::vector<std::string>& Options() const { return options_; }
    // Replaces the options; the value stays where it is, within the new list.
    void SetOptions(std::vector<std::string> options);
    int value() const { return value_; }
    // Sets the value (cut to the options) and the caption; no onValueChanged.
    void SetValueWithoutNotify(int v);

    bool IsExpanded() const { return list_.Get() != nullptr; }
    void Show();
    void Hide();
    // The list's option node i while expanded (tests and scripts tap it), else null.
    Node* ItemNode(int i) const;

    void OnPointerClick(PointerEventData& e) override;
    void Start() override { RefreshCaption(); }
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

private:
    void Pick(int i);
    void RefreshCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Weak<Node> list_;
    int back_hook_ = 0;
};

}  // namespace mx
