#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {
constexpr float kStopSpeed = 1;  // reference pixels per second

void LocalRect(const Node& n, Vec2& lo, Vec2& hi) {
    Vec2 s = n.RectSize();
    lo = {-n.pivot.x * s.x, -n.pivot.y * s.y};
    hi = {(1 - n.pivot.x) * s.x, (1 - n.pivot.y) * s.y};
}
}  // namespace

Node* ScrollRect::View() const {
    Node* v = viewport.Get();
    return v ? v : node();
}

void ScrollRect::Bounds(Vec2& view_min, Vec2& view_max, Vec2& content_min, Vec2& content_max) const {
    Node* view = View();
    LocalRect(*view, view_min, view_max);
    content_min = content_max = {};
    Node* c = content.Get();
    if (!c) {
        content_min = view_min;
        content_max = view_max;
        return;
    }
    Vec2 lo, hi;
    LocalRect(*c, lo, hi);
    Vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = view->InverseTransformPoint(c->TransformPoint(corners[i]));
        if (i == 0) content_min = content_max = p;
        content_min = {std::min(content_min.x, p.x), std::min(content_min.y, p.y)};
        content_max = {std::max(content_max.x, p.x), std::max(content_max.y, p.y)};
    }
}

Vec2 ScrollRect::GetNormalizedPosition() const {
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    auto axis = [](float vlo, float vhi, float clo, float chi) {
        float room = (chi - clo) - (vhi - vlo);
        if (room <= 1e-4f) return 0.f;
        return std::clamp((vlo - clo) / room, 0.f, 1.f);
    };
    return {axis(vmin.x, vmax.x, cmin.x, cmax.x), axis(vmin.y, vmax.y, cmin.y, cmax.y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    Vec2 off;
    float room_x = (cmax.x - cmin.x) - (vmax.x - vmin.x);
    float room_y = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    // Content that fits its viewport has nowhere to go on that axis.
    if (room_x > 1e-4f && std::isfinite(p.x)) off.x = (vmin.x - std::clamp(p.x, 0.f, 1.f) * room_x) - cmin.x;
    if (room_y > 1e-4f && std::isfinite(p.y)) off.y = (vmin.y - std::clamp(p.y, 0.f, 1.f) * room_y) - cmin.y;
    velocity_ = {};
    if (off.x != 0 || off.y != 0) {
        Node* c = content.Get();
        if (!c) return;
        Node* view = View();
        Vec2 at = view->InverseTransformPoint(c->WorldPosition().xy());
        Vec2 w = view->TransformPoint(at + off);
        c->SetWorldPosition({w.x, w.y, c->WorldPosition().z});
        onValueChanged.Invoke(GetNormalizedPosition());
    }
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, GetNormalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({GetNormalizedPosition().x, y});
}

Vec2 ScrollRect::ScreenToView(Vec2 screen) const {
    Node* view = View();
    Vec3 world = UiSystem::ScreenToWorld(view, screen);
    return view->InverseTransformPoint(world.xy());
}

Vec2 ScrollRect::MoveContent(Vec2 offset) {
    Node* c = content.Get();
    if (!c) return {};
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    auto clamp_axis = [](float off, float vlo, float vhi, float clo, float chi) {
        if ((chi - clo) <= (vhi - vlo)) return 0.f;
        return std::clamp(off, vhi - chi, vlo - clo);
    };
    offset = {clamp_axis(offset.x, vmin.x, vmax.x, cmin.x, cmax.x),
              clamp_axis(offset.y, vmin.y, vmax.y, cmin.y, cmax.y)};
    if (offset.x == 0 && offset.y == 0) return {};
    Node* view = View();
    Vec2 at = view->InverseTransformPoint(c->WorldPosition().xy());
    Vec2 w = view->TransformPoint(at + offset);
    c->SetWorldPosition({w.x, w.y, c->WorldPosition().z});
    onValueChanged.Invoke(GetNormalizedPosition());
    return offset;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    dragging_ = true;
    velocity_ = {};
    pending_ = {};
    // The drag starts from where the press was, so the first 10 pixels are not lost.
    last_view_ = ScreenToView(e.press_position);
    drag_start_view_ = last_view_;
    OnDrag(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    Vec2 v = ScreenToView(e.position);
    pending_ += MoveContent(v - last_view_);
    last_view_ = v;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    if (dt <= 0) return;
    if (dragging_) {
        Vec2 now = pending_ / dt;
        velocity_ = Lerp(velocity_, now, std::min(1.f, dt * 10));
        pending_ = {};
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0)) return;
    Vec2 want = velocity_ * dt;
    Vec2 moved = MoveContent(want);
    if (std::abs(moved.x - want.x) > 1e-3f) velocity_.x = 0;
    if (std::abs(moved.y - want.y) > 1e-3f) velocity_.y = 0;
    float k = std::pow(std::clamp(deceleration_rate, 0.f, 1.f), dt);
    velocity_ = velocity_ * k;
    if (velocity_.Length() < kStopSpeed) velocity_ = {};
}

}  // namespace mx
