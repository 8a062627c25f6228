/*
 * Switches off the graphics of an item while it lies wholly above or below the screen. Start
 * measures the item's height and collects its graphics once; Update then follows the centre's Y
 * and acts only when visibility changes.
 */
#include "framework/ScrollViewItemCulling.hpp"

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace {

// The rect's local box: min and max corners relative to the pivot.
void LocalBox(const mx::Node* n, mx::Vec2& min, mx::Vec2& max) {
    const mx::Vec2 size = n->RectSize();
    min = {-n->pivot.x * size.x, -n->pivot.y * size.y};
    max = {min.x + size.x, min.y + size.y};
}

}  // namespace

void ScrollViewItemCulling::Start() {
    mx::Vec2 min, max;
    LocalBox(node(), min, max);
    const float mid_x = (min.x + max.x) / 2;
    // Measured between screen points, so the node's scale at this moment is included.
    _height = mx::RectTransformUtility::LocalPointToScreenPoint(node(), {mid_x, max.y}).y -
              mx::RectTransformUtility::LocalPointToScreenPoint(node(), {mid_x, min.y}).y;
    if (_height < 0) _height = -_height;
    _minRefY = 0;
    _maxRefY = static_cast<float>(mx::App::kReferenceHeight);
    _shown = true;
    _graphics.clear();
    for (mx::Graphic* g : node()->GetComponentsInChildren<mx::Graphic>(true)) _graphics.emplace_back(g);
}

float ScrollViewItemCulling::CenterY() const {
    mx::Vec2 min, max;
    LocalBox(node(), min, max);
    return mx::RectTransformUtility::LocalPointToScreenPoint(node(),
                                                             {(min.x + max.x) / 2, (min.y + max.y) / 2})
        .y;
}

void ScrollViewItemCulling::Update() {
    const float y = CenterY();
    // With _height 100, a centre at -60 puts the top edge at -10, which is off; at -50 the edge is
    // 0 and the item still shows.
    const bool off = y + _height / 2 < _minRefY || y - _height / 2 > _maxRefY;
    if (off == !_shown) return;
    _shown = !off;
    for (const auto& weak : _graphics)
        if (mx::Graphic* g = weak.Get()) g->enabled = _shown;
}
