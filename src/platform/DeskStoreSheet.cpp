#include "platform/DeskStoreSheet.hpp"

#include <utility>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Label.hpp"
#include "platform/DeskSheet.hpp"

namespace mx::platform {

namespace {

constexpr float kSheetHeight = 760;

}  // namespace

Node* DeskStoreSheet::Show(const std::string& product_id, const std::string& price_text,
                           std::function<void(Choice)> answer) {
    using namespace desksheet;
    // The dimmed game: it takes every touch the sheet does not.
    Node* root = MakeRoot(kRootName, {0, 0, 0, 0.55f});
    auto* sheet = root->AddComponent<DeskStoreSheet>();
    sheet->answer_ = std::move(answer);
    Weak<DeskStoreSheet> weak(sheet);
    auto choose = [weak](Choice choice) {
        return [weak, choice] {
            if (DeskStoreSheet* s = weak.Get()) s->Choose(choice);
        };
    };

    Node* panel = Box("sheet", root, {0, -App::kReferenceHeight / 2.f}, {0, kSheetHeight}, kPaper);
    panel->anchor_min = {0, 0};
    panel->anchor_max = {1, 0};
    panel->pivot = {0.5f, 0};
    // Sheet children stand from the sheet's bottom centre.
    Box("handle", panel, {0, kSheetHeight - 34}, {140, 12}, {0.8f, 0.8f, 0.82f, 1});
    Text("title", panel, {0, kSheetHeight - 100}, {960, 64}, "Test store", 40, kMuted, TextAnchor::MiddleLeft);
    Text("product", panel, {0, kSheetHeight - 180}, {960, 80}, product_id, 52, kInk, TextAnchor::MiddleLeft);
    Text("price", panel, {0, kSheetHeight - 270}, {960, 90}, price_text, 68, kInk, TextAnchor::MiddleLeft);
    Box("rule", panel, {0, kSheetHeight - 340}, {960, 3}, {0.86f, 0.86f, 0.88f, 1});
    AddButton("button_buy", panel, {0, 300}, {960, 140}, kGreen, "Buy", {1, 1, 1, 1}, choose(Choice::Buy));
    AddButton("button_fail", panel, {-245, 130}, {470, 124}, kLight, "Fail", kInk, choose(Choice::Fail));
    AddButton("button_cancel", panel, {245, 130}, {470, 124}, kLight, "Cancel", kInk, choose(Choice::Cancel));

    // Before any screen reads it: the back key is the sheet's while it is up.
    sheet->back_hook_ = TakeBackKey(choose(Choice::Cancel));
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
