#pragma once
// Small builders for UI tests: canvases and solid panels at known places. Panel positions
// are canvas-local (reference pixels from the screen centre, y up).

#include <string>

#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"

namespace uitest {

inline mx::Node* MakeCanvas(const std::string& name, int order, mx::Node* parent = nullptr) {
    mx::Node* n = mx::Node::Create(name, parent);
    auto* c = n->AddComponent<mx::Canvas>();
    c->sorting_order = static_cast<std::int16_t>(order);
    n->AddComponent<mx::CanvasScaler>();
    n->AddComponent<mx::GraphicRaycaster>();
    return n;
}

inline mx::Image* MakePanel(mx::Node* parent, const std::string& name, mx::Vec2 center, mx::Vec2 size,
                            mx::Color color = mx::Color::White()) {
    mx::Node* n = mx::Node::Create(name, parent);
    n->position = {center.x, center.y, 0};
    n->size = size;
    auto* img = n->AddComponent<mx::Image>();
    img->SetColor(color);
    return img;
}

// A panel with a button that counts its clicks.
inline mx::Button* MakeButton(mx::Node* parent, const std::string& name, mx::Vec2 center, mx::Vec2 size,
                              int* clicks) {
    mx::Image* img = MakePanel(parent, name, center, size);
    auto* b = img->node()->AddComponent<mx::Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

inline mx::Vec2 ScreenOf(mx::Vec2 canvas_local) {
    return {540 + canvas_local.x, 960 + canvas_local.y};
}

}  // namespace uitest
