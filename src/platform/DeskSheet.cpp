#include "platform/DeskSheet.hpp"

#include <string>
#include <utility>

#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace mx::platform::desksheet {

Node* MakeRoot(std::string_view name, Color dim, short sorting_order) {
    Node* root = Node::Create(std::string(name));
    root->persistent = true;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sorting_order = sorting_order;
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();
    // The zero size is no mistake: the anchors set below span the whole parent, so the layer
    // follows the screen size.
    Node* cover = Box("dim", root, {0, 0}, {0, 0}, dim);
    cover->anchor_min = {0, 0};
    cover->anchor_max = {1, 1};
    return root;
}

Node* Box(const char* name, Node* parent, Vec2 at, Vec2 size, Color color) {
    Node* n = Node::Create(name, parent);
    n->position = {at.x, at.y, 0};
    n->size = size;
    n->AddComponent<Image>()->SetColor(color);
    return n;
}

Label* Text(const char* name, Node* parent, Vec2 at, Vec2 size, std::string_view text, int font_size, Color color,
            TextAnchor alignment) {
    Node* n = Node::Create(name, parent);
    n->position = {at.x, at.y, 0};
    n->size = size;
    auto* label = n->AddComponent<Label>();
    label->SetText(text);
    label->SetFontSize(font_size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetWrap(false);
    // With wrapping off, a long product id shrinks instead of breaking: size 52 may go down to 26.
    label->SetBestFit(true, font_size / 2, font_size);
    // Otherwise a label lying on a button would take the touch meant for it.
    label->raycast_target = false;
    return label;
}

Button* AddButton(const char* name, Node* parent, Vec2 at, Vec2 size, Color fill, std::string_view text, Color ink,
                  std::function<void()> click) {
    Node* n = Box(name, parent, at, size, fill);
    auto* button = n->AddComponent<Button>();
    Text("label", n, {0, 0}, {size.x - 40, size.y - 20}, text, 48, ink, TextAnchor::MiddleCenter);
    button->onClick.AddListener(std::move(click));
    return button;
}

int TakeBackKey(std::function<void()> on_back) {
    return App::AddFrameHook(FramePhase::AfterInput, [on_back = std::move(on_back)] {
        // TakeBack is tested first, so the press is used up even when there is no callback.
        if (Input::TakeBack() && on_back) on_back();
    });
}

}  // namespace mx::platform::desksheet
