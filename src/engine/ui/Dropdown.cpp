/*
 * Keeps a chosen index within the options and builds the open list from scratch each time it is
 * shown. The list lives on its own persistent root node, and the weak reference to that root is
 * also what tells open from closed. Taps on its rows come back through Pick, which stores the
 * value, closes the list and then notifies; the blocker and the back key go straight to Hide.
 * Because the list is not below the dropdown's node, disabling or destroying the dropdown has to
 * call Hide to remove it.
 */
#include "engine/ui/Dropdown.hpp"

#include <algorithm>

#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {

constexpr Color kPanel{0.1f, 0.12f, 0.16f, 0.97f};
constexpr Color kItem{0.19f, 0.22f, 0.28f, 1};
constexpr Color kChosen{0.16f, 0.42f, 0.62f, 1};

// With the anchors at the parent's corners, size is the difference from the parent's size, so zero
// fills it and a negative value insets it.
Node* Stretch(Node* n) {
    n->anchor_min = {0, 0};
    n->anchor_max = {1, 1};
    n->size = {0, 0};
    n->position = {0, 0, 0};
    return n;
}

}  // namespace

// The value is cut to the new range without an event: value 5 with three options left becomes 2.
// An open list is rebuilt because its rows were made from the old options; with no options Show
// returns early and it stays closed.
void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    RefreshCaption();
    if (IsExpanded()) {
        Hide();
        Show();
    }
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    Label* caption = captionText.Get();
    if (!caption && node()) caption = node()->GetComponentInChildren<Label>();
    if (!caption) return;
    // The range test also covers an empty option list, where value_ is 0 but there is nothing to
    // index.
    caption->SetText(value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[value_] : "");
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!interactable) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

// The checks that can refuse come before the first node is made, so a refusal leaves nothing half
// built.
void Dropdown::Show() {
    if (IsExpanded() || !node() || options_.empty()) return;
    Vec2 lo, hi;
    if (!UiSystem::ScreenRect(node(), lo, hi)) return;
    Canvas* own = node()->GetComponentInParent<Canvas>();
    const int order = own && own->SortingCanvas() ? own->SortingCanvas()->sorting_order + 1 : 1;

    Node* root = Node::Create("Dropdown List");
    root->persistent = true;
    auto* canvas = root->AddComponent<Canvas>();
    // The cap keeps the order within 16 bits: one above 32767 would otherwise wrap to a negative
    // order, behind everything else.
    canvas->sorting_order = static_cast<std::int16_t>(std::min(order, 32767));
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();
    list_ = root;

    // A tap anywhere off the list closes it.
    Node* blocker = Stretch(Node::Create("Blocker", root));
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    // Listeners and the frame hook hold the dropdown weakly, since they are stored outside it and
    // must not reach it once it is gone.
    Weak<Dropdown> self = this;
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });

    // The caption's corners in the list canvas's own units.
    Vec2 a, b;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(root, lo, a);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(root, hi, b);
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    const int count = static_cast<int>(options_.size());
    // At most visible_items rows show at once: with rows of 90 and a limit of 6, ten options give
    // 540 and three give 270. A limit below 1 counts as 1.
    const float height = item_height * static_cast<float>(std::min(count, std::max(1, visible_items)));
    const Vec2 half = root->RectSize() * 0.5f;
    // The root's origin is its centre, so its lower edge is at -half.y, -960 here. A list 540 high
    // fits under a caption whose bottom is at -300 (-840), but not at -500 (-1040), which puts it
    // above.
    const bool below = bottom - height >= -half.y;
    const float centre_y = below ? bottom - height * 0.5f : top + height * 0.5f;

    Node* panel = Node::Create("Template", root);
    panel->position = {(left + right) * 0.5f, centre_y, 0};
    panel->size = {std::max(right - left, 200.f), height};
    panel->AddComponent<Image>()->SetColor(kPanel);
    auto* scroll = panel->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    Node* viewport = Stretch(Node::Create("Viewport", panel));
    viewport->AddComponent<RectMask>();
    viewport->AddComponent<Image>()->SetColor(Color::Clear());
    Node* content = Node::Create("Content", viewport);
    content->anchor_min = {0, 1};
    content->anchor_max = {1, 1};
    content->pivot = {0.5f, 1};
    // Full height of all the rows, hung from the viewport's top edge; ten rows of 90 make 900,
    // which scrolls within a 540 panel.
    content->size = {0, item_height * static_cast<float>(count)};
    content->SetAnchoredPosition({0, 0});
    scroll->viewport = viewport;
    scroll->content = content;
    for (int i = 0; i < count; ++i) {
        Node* item = Node::Create("Item " + std::to_string(i), content);
        item->anchor_min = {0, 1};
        item->anchor_max = {1, 1};
        item->pivot = {0.5f, 1};
        item->size = {-8, item_height - 6};
        // Rows go down from the top, each 6 shorter than its slot and set 3 in: with a height of
        // 90, row 1 runs from -93 to -177 and row 2 starts at -183.
        item->SetAnchoredPosition({0, -item_height * static_cast<float>(i) - 3});
        item->AddComponent<Image>()->SetColor(i == value_ ? kChosen : kItem);
        item->AddComponent<Button>()->onClick.AddListener([self, i] {
            if (Dropdown* d = self.Get()) d->Pick(i);
        });
        Node* text = Stretch(Node::Create("Item Label", item));
        text->size = {-30, 0};
        auto* label = text->AddComponent<Label>();
        label->SetText(options_[static_cast<std::size_t>(i)]);
        label->SetFontSize(font_size);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->SetWrap(false);
        label->SetEllipsis(true);
        // Lets touches on the text fall to the row's image.
        label->raycast_target = false;
    }
    // The back key closes the list before any screen hears it.
    back_hook_ = App::AddFrameHook(FramePhase::AfterInput, [self] {
        Dropdown* d = self.Get();
        if (d && d->IsExpanded() && Input::TakeBack()) d->Hide();
    });
}

// Does nothing harmful when no list is open, as OnDisable and OnDestroy may both call it. list_ is
// emptied at once, so SetOptions can call Show straight after.
void Dropdown::Hide() {
    if (back_hook_) {
        App::RemoveFrameHook(back_hook_);
        back_hook_ = 0;
    }
    if (Node* root = list_.Get()) Destroy(root);
    list_ = nullptr;
}

// The path must match the node names given in Show.
Node* Dropdown::ItemNode(int i) const {
    Node* root = list_.Get();
    return root ? root->Find("Template/Viewport/Content/Item " + std::to_string(i)) : nullptr;
}

// The comparison has to come before the value is overwritten. Listeners run last, with the list
// already closed, so one that calls SetOptions does not reopen it.
void Dropdown::Pick(int i) {
    const bool changed = i != value_;
    SetValueWithoutNotify(i);
    Hide();
    if (changed) onValueChanged.Invoke(value_);
}

}  // namespace mx
