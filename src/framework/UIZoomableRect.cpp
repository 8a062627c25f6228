/*
 * Zooms a target node about a screen point, by pinch in OnDrag or by tween in ZoomTo and
 * ZoomToCenter. All three use DoScale, which moves the pivot under the point before setting the
 * scale, so pivot and position change along with the size. A possible drag first stops the
 * target's running tweens.
 */
#include "framework/UIZoomableRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/UiSystem.hpp"

mx::Node* UIZoomableRect::GetTarget() const {
    mx::Node* t = Target.Get();
    return t ? t : node();
}

float UIZoomableRect::ZoomSeconds(float from) const {
    if (!(MaxSize > MinSize)) {
        if (!warned_) {
            warned_ = true;
            mx::log::Warningf("[Zoom] {}: MaxSize {} is not above MinSize {}; no zoom range", node()->Path(), MaxSize,
                              MinSize);
        }
        return -1;
    }
    // Time is proportional to the zoom left: with limits 1 and 5 and MaxZoomTime 1, starting at 3
    // takes 1 * 2 / 4 = 0.5 seconds.
    return MaxZoomTime * (MaxSize - from) / (MaxSize - MinSize);
}

void UIZoomableRect::DoScale(mx::Vec2 screen_point, float size) {
    mx::Node* t = GetTarget();
    const mx::Vec2 rect = t->RectSize();
    if (rect.x <= 0 || rect.y <= 0) return;
    const mx::Vec3 world = mx::UiSystem::ScreenToWorld(t, screen_point);
    // The point from the rect's lower-left corner, in the target's own units.
    const mx::Vec2 q = t->InverseTransformPoint(world.xy());
    const mx::Vec2 from_corner{q.x + t->pivot.x * rect.x, q.y + t->pivot.y * rect.y};
    const mx::Vec2 old_pivot = t->pivot;
    // For example, a 200-unit wide rect with pivot 0.5, hit 50 units right of it, gives 150 / 200
    // = 0.75; at scale 2 the position then moves 0.25 * 200 * 2 = 100.
    const mx::Vec2 new_pivot{from_corner.x / rect.x, from_corner.y / rect.y};
    // Moving the pivot alone would move the content; the position makes up for it.
    t->position.x += (new_pivot.x - old_pivot.x) * rect.x * t->scale.x;
    t->position.y += (new_pivot.y - old_pivot.y) * rect.y * t->scale.y;
    t->pivot = new_pivot;
    t->scale = {size, size, 1};
}

void UIZoomableRect::ZoomTo(mx::Vec2 screen_point) {
    mx::Node* t = GetTarget();
    const float from = t->scale.x;
    const float seconds = ZoomSeconds(from);
    // Also ends here when the target is already at MaxSize (0 seconds) or beyond it.
    if (!(seconds > 0)) return;
    mx::Weak<UIZoomableRect> self(this);
    auto& tween = mx::Tweens::Value<float>(from, MaxSize, seconds, [self, screen_point](float v) {
        if (UIZoomableRect* z = self.Get()) z->DoScale(screen_point, v);
    });
    tween.SetTarget(mx::NodeTarget(t), mx::NodeAlive(t));
}

void UIZoomableRect::ZoomToCenter(mx::Vec3 world_position) {
    mx::Node* t = GetTarget();
    mx::DOKill(t);
    const mx::Vec2 p = mx::UiSystem::WorldToScreen(t, world_position);
    const float s0 = t->scale.x;
    // Applied at full size only to put the pivot on the point; the old scale returns below, and
    // moving the pivot to the screen's middle then brings the point there.
    DoScale(p, MaxSize);
    // The screen's middle in the parent's space: where the point is to end up.
    const mx::Vec2 middle{static_cast<float>(mx::App::kReferenceWidth / 2),
                          static_cast<float>(mx::App::kReferenceHeight / 2)};
    const mx::Vec3 middle_world = mx::UiSystem::ScreenToWorld(t, middle);
    const mx::Vec2 m = t->Parent() ? t->Parent()->InverseTransformPoint(middle_world.xy()) : middle_world.xy();
    t->scale = {s0, s0, 1};
    // At MaxSize already, or with no range, ZoomSeconds gives 0 or -1, so the move still takes 0.3
    // seconds.
    const float seconds = std::max(ZoomSeconds(s0), kShortestZoom);
    mx::DOScale(t, mx::Vec3{MaxSize, MaxSize, 1}, seconds).SetEase(ScaleEase);
    mx::DOLocalMove(t, {m.x, m.y, t->position.z}, seconds).SetEase(MoveEase);
}

void UIZoomableRect::OnInitializePotentialDrag(mx::PointerEventData&) {
    mx::DOKill(GetTarget());
}

void UIZoomableRect::OnDrag(mx::PointerEventData& e) {
    const auto& touches = mx::Input::Touches();
    if (touches.size() < 2) return;
    mx::Vec2 c;
    for (const mx::Touch& touch : touches) c += touch.position;
    c = c / static_cast<float>(touches.size());
    // Movement away from the fingers' centre grows the target.
    const float dx = e.position.x < c.x ? -e.delta.x : e.delta.x;
    const float dy = e.position.y < c.y ? -e.delta.y : e.delta.y;
    mx::Node* t = GetTarget();
    // Each finger adds its share: with two touching, 20 pixels outward on one axis adds 20 / 2 /
    // 100 = 0.1.
    float size = t->scale.x + (dx + dy) / static_cast<float>(touches.size()) / kReferencePixelsPerUnit;
    size = std::clamp(size, std::min(MinSize, MaxSize), std::max(MinSize, MaxSize));
    DoScale(c, size);
}
