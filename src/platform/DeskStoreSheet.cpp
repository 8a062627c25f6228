#include "platform/DeskStoreSheet.hpp"

#include <utility>

#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace mx::platform {

namespace {

constexpr float kSheetHeight = 760;
constexpr Color kInk{0.13f, 0.13f, 0.15f, 1};
constexpr Color kMuted{0.38f, 0.39f, 0.42f, 1};

Node* Box(const char* name, Node* parent, Vec2 at, Vec2 size, Color color) {
    Node* n = Node::Create(name, parent);
    n->position = {at.x, at.y, 0};
    n->size = size;
    n->AddComponent<Image>()->SetColor(color);
    return n;
}

Label* Text(const char* name, Node* parent, Vec2 at, Vec2 size, std::string_view text, int font_size,
            Color color, TextAnchor alignment) {
    Node* n = Node::Create(name, parent);
    n->position = {at.x, at.y, 0};
    n->size = size;
    auto* label = n->AddComponent<Label>();
    label->SetText(text);
    label->SetFontSize(font_size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetWrap(false);
    label->SetBestFit(true, font_size / 2, font_size);
    label->raycast_target = false;
    return label;
}

// Sheet children stand from the sheet's bottom centre.
void AddButton(DeskStoreSheet* sheet, const char* name, Node* parent, Vec2 at, Vec2 size, Color fill,
               const char* text, Color ink, DeskStoreSheet::Choice choice) {
    Node* n = Box(name, parent, at, size, fill);
    auto* button = n->AddComponent<Button>();
    Text("label", n, {0, 0}, {size.x - 40, size.y - 20}, text, 48, ink, TextAnchor::MiddleCenter);
    Weak<DeskStoreSheet> weak(sheet);
    button->onClick.AddListener([weak, choice] {
        if (DeskStoreSheet* s = weak.Get()) s->Choose(choice);
    });
}

}  // namespace

Node* DeskStoreSheet::Show(const std::string& product_id, const std::string& price_text,
                           std::function<void(Choice)> answer) {
    Node* root = Node::Create(std::string(kRootName));
    root->persistent = true;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sorting_order = 32767;
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();
    auto* sheet = root->AddComponent<DeskStoreSheet>();
    sheet->answer_ = std::move(answer);

    // The dimmed game: it takes every touch the sheet does not.
    Node* dim = Box("dim", root, {0, 0}, {0, 0}, {0, 0, 0, 0.55f});
    dim->anchor_min = {0, 0};
    dim->anchor_max = {1, 1};

    Node* panel =
        Box("sheet", root, {0, -App::kReferenceHeight / 2.f}, {0, kSheetHeight}, {0.98f, 0.98f, 0.97f, 1});
    panel->anchor_min = {0, 0};
    panel->anchor_max = {1, 0};
    panel->pivot = {0.5f, 0};
    Box("handle", panel, {0, kSheetHeight - 34}, {140, 12}, {0.8f, 0.8f, 0.82f, 1});
    Text("title", panel, {0, kSheetHeight - 100}, {960, 64}, "Test store", 40, kMuted,
         TextAnchor::MiddleLeft);
    Text("product", panel, {0, kSheetHeight - 180}, {960, 80}, product_id, 52, kInk, TextAnchor::MiddleLeft);
    Text("price", panel, {0, kSheetHeight - 270}, {960, 90}, price_text, 68, kInk, TextAnchor::MiddleLeft);
    Box("rule", panel, {0, kSheetHeight - 340}, {960, 3}, {0.86f, 0.86f, 0.88f, 1});
    AddButton(sheet, "button_buy", panel, {0, 300}, {960, 140}, {0.07f, 0.52f, 0.30f, 1}, "Buy", {1, 1, 1, 1},
              Choice::Buy);
    AddButton(sheet, "button_fail", panel, {-245, 130}, {470, 124}, {0.9f, 0.9f, 0.91f, 1}, "Fail", kInk,
              Choice::Fail);
    AddButton(sheet, "button_cancel", panel, {245, 130}, {470, 124}, {0.9f, 0.9f, 0.91f, 1}, "Cancel", kInk,
              Choice::Cancel);

    // Before any screen reads it: the back key is the sheet's while it is up.
    Weak<DeskStoreSheet> weak(sheet);
    sheet->back_hook_ = App::AddFrameHook(FramePhase::AfterInput, [weak] {
        DeskStoreSheet* s = weak.Get();
        if (s && Input::TakeBack()) s->Choose(Choice::Cancel);
    });
    log::Infof("[DeskStore] the store sheet asks about \"{}\" at {}", product_id, price_text);
    return root;
}

void DeskStoreSheet::Choose(Choice choice) {
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (!answer) return;
    if (node() && !node()->IsPendingDestroy()) Destroy(node());
    answer(choice);
}

void DeskStoreSheet::OnDestroy() {
    if (back_hook_) App::RemoveFrameHook(back_hook_);
    back_hook_ = 0;
    // Gone unanswered (the app quits): a store that is never told stays silent, as a
    // dismissed phone dialog would leave it.
    answer_ = nullptr;
}

}  // namespace mx::platform
