/*
 * Moves a content node behind a view by drag, inertia, spring or a normalized position. Positions
 * and speeds are measured in the view's local space, where Bounds gives both boxes. Drag events
 * move the content at once and add the distance to pending_; LateUpdate turns that into velocity_
 * while the drag lasts, and after it uses the velocity to glide or spring back. OnBeginDrag has to
 * come before OnDrag, which ignores events outside a drag.
 */
#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {
constexpr float kStopSpeed = 1;  // reference pixels per second

// The node's rect in its own space, with the pivot at the origin: a 200 x 100 rect with pivot
// {0.5, 1} runs from {-100, -100} to {100, 0}.
void LocalRect(const Node& n, Vec2& lo, Vec2& hi) {
    Vec2 s = n.RectSize();
    lo = {-n.pivot.x * s.x, -n.pivot.y * s.y};
    hi = {(1 - n.pivot.x) * s.x, (1 - n.pivot.y) * s.y};
}

// How much of a pull `over` past the bounds shows: less and less the further it goes,
// never more than the view's own size.
float RubberDelta(float over, float view) {
    // Guards the divisions by view. A pull of 100 on a view of 1000 gives (1 - 1 / 1.055) * 1000,
    // about 52.
    if (view <= 0) return 0;
    return (1 - 1 / (std::abs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.f : 1.f);
}

// The move that brings [lo, hi] back to cover [vlo, vhi]; content that fits the view stays
// where it is on that axis.
float AxisOffset(float lo, float hi, float vlo, float vhi) {
    // A view of [0, 600] and content at [20, 1020] leave a gap of 20 at the low end, so the answer
    // is -20.
    if (hi - lo <= vhi - vlo) return 0;
    if (lo > vlo) return vlo - lo;
    if (hi < vhi) return vhi - hi;
    return 0;
}
}  // namespace

Node* ScrollRect::View() const {
    Node* v = viewport.Get();
    return v ? v : node();
}

// Both boxes come out in the view's local space. Without content, its box equals the view's, so
// callers find no room to scroll.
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
    // All four corners are converted, because a content rotated against the view needs them for
    // its enclosing box.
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
        // 0 aligns the low edges (left, bottom) and 1 the high ones. Content [-300, 700] in a view
        // of [0, 600] has 400 of room and gives 300 / 400 = 0.75.
        return std::clamp((vlo - clo) / room, 0.f, 1.f);
    };
    return {axis(vmin.x, vmax.x, cmin.x, cmax.x), axis(vmin.y, vmax.y, cmin.y, cmax.y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    Vec2 off;
    float room_x = (cmax.x - cmin.x) - (vmax.x - vmin.x);
    // A non-finite coordinate leaves its axis where it is.
    float room_y = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    // Content that fits its viewport has nowhere to go on that axis.
    if (room_x > 1e-4f && std::isfinite(p.x)) off.x = (vmin.x - std::clamp(p.x, 0.f, 1.f) * room_x) - cmin.x;
    if (room_y > 1e-4f && std::isfinite(p.y)) off.y = (vmin.y - std::clamp(p.y, 0.f, 1.f) * room_y) - cmin.y;
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_ = {};
    if (off.x != 0 || off.y != 0) {
        Node* c = content.Get();
        if (!c) return;
        Node* view = View();
        // The offset is in view units, so it is added to the content's origin in view space before
        // going back to world; z is kept.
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

Vec2 ScrollRect::ContentPosition() const {
    Node* c = content.Get();
    return c ? View()->InverseTransformPoint(c->WorldPosition().xy()) : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 at) {
    Node* c = content.Get();
    if (!c) return;
    Vec2 w = View()->TransformPoint(at);
    c->SetWorldPosition({w.x, w.y, c->WorldPosition().z});
}

// Returns the correction needed if the content were first moved by delta, zero on an axis that
// does not scroll.
Vec2 ScrollRect::OffsetPastBounds(Vec2 delta) const {
    if (movement_type == MovementType::Unrestricted || !content.Get()) return {};
    Vec2 vmin, vmax, cmin, cmax;
    Bounds(vmin, vmax, cmin, cmax);
    Vec2 out;
    if (horizontal) out.x = AxisOffset(cmin.x + delta.x, cmax.x + delta.x, vmin.x, vmax.x);
    if (vertical) out.y = AxisOffset(cmin.y + delta.y, cmax.y + delta.y, vmin.y, vmax.y);
    return out;
}

// Returns the move really made, which can be shorter than asked; LateUpdate compares the two to
// notice a bound.
Vec2 ScrollRect::MoveContent(Vec2 offset) {
    Node* c = content.Get();
    if (!c) return {};
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    if (movement_type != MovementType::Unrestricted) {
        Vec2 vmin, vmax, cmin, cmax;
        Bounds(vmin, vmax, cmin, cmax);
        // For a view of [0, 600] and content at [-300, 700] the offset may run from -100 to 300.
        auto clamp_axis = [](float off, float vlo, float vhi, float clo, float chi) {
            if ((chi - clo) <= (vhi - vlo)) return 0.f;
            // Content already past a bound (an elastic pull) may move back, not further out.
            return std::clamp(off, std::min(0.f, vhi - chi), std::max(0.f, vlo - clo));
        };
        offset = {clamp_axis(offset.x, vmin.x, vmax.x, cmin.x, cmax.x),
                  clamp_axis(offset.y, vmin.y, vmax.y, cmin.y, cmax.y)};
    }
    if (offset.x == 0 && offset.y == 0) return {};
    SetContentPosition(ContentPosition() + offset);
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
    drag_start_content_ = ContentPosition();
    OnDrag(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    Vec2 v = ScreenToView(e.position);
    // A clamped view moves step by step from the last point, so after pushing against a bound the
    // content follows as soon as the finger turns back.
    if (movement_type == MovementType::Clamped) {
        pending_ += MoveContent(v - last_view_);
        last_view_ = v;
        return;
    }
    // Elastic and unrestricted views follow the finger from where the drag began; past the
    // bounds an elastic one gives way less and less.
    Vec2 pull = v - drag_start_view_;
    if (!horizontal) pull.x = 0;
    if (!vertical) pull.y = 0;
    const Vec2 before = ContentPosition();
    Vec2 at = drag_start_content_ + pull;
    const Vec2 over = OffsetPastBounds(at - before);
    if (movement_type == MovementType::Elastic) {
        Vec2 vmin, vmax, cmin, cmax;
        Bounds(vmin, vmax, cmin, cmax);
        // over points back inside, so this puts the content at the bound, and the subtraction lets
        // it out again by the damped amount. Pulled 100 too far up in a view of 1000, over.y is
        // -100 and the content ends about 52 past.
        at = at + over;
        at.x -= RubberDelta(over.x, vmax.x - vmin.x);
        at.y -= RubberDelta(over.y, vmax.y - vmin.y);
    }
    last_view_ = v;
    if (at == before) return;
    SetContentPosition(at);
    pending_ += at - before;
    onValueChanged.Invoke(GetNormalizedPosition());
}

// velocity_ is kept, so LateUpdate can go on from the drag's speed.
void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    // Besides having nothing to advance, a zero step would divide pending_ by zero below.
    if (dt <= 0) return;
    if (dragging_) {
        Vec2 now = pending_ / dt;
        // Blending evens out jerky input, and a finger held still feeds in zeros, so the speed
        // fades before the release.
        velocity_ = Lerp(velocity_, now, std::min(1.f, dt * 10));
        pending_ = {};
        return;
    }
    // Raising the rate to dt makes the slowing independent of frame rate: at a rate of 0.1, a
    // tenth of the speed is left after one second, however many frames it took.
    const float k = std::pow(std::clamp(deceleration_rate, 0.f, 1.f), dt);
    if (movement_type == MovementType::Elastic) {
        const Vec2 over = OffsetPastBounds({});
        // At rest within the bounds, or with inertia off, there is nothing to animate.
        if (over.x == 0 && over.y == 0 && ((velocity_.x == 0 && velocity_.y == 0) || !inertia)) {
            velocity_ = {};
            return;
        }
        Vec2 at = ContentPosition();
        const Vec2 before = at;
        // Past a bound the content springs back; within, it glides and slows.
        auto axis = [&](float& pos, float& vel, float off) {
            if (off != 0) {
                const float home = pos + off;
                // SmoothDamp also updates vel, so the spring starts from the drag's speed; the
                // floor keeps the smoothing time above zero.
                pos = SmoothDamp(pos, home, vel, std::max(elasticity, 1e-3f), -1, dt);
                // Slower than a pixel a second the spring is all but home: it lands there
                // (left to itself it would creep the last hundredths for a long while).
                if (std::abs(vel) < kStopSpeed) {
                    vel = 0;
                    pos = home;
                }
            } else if (inertia) {
                pos += vel * dt;
                vel *= k;
                if (std::abs(vel) < kStopSpeed) vel = 0;
            } else {
                vel = 0;
            }
        };
        axis(at.x, velocity_.x, over.x);
        axis(at.y, velocity_.y, over.y);
        if (at == before) return;
        SetContentPosition(at);
        onValueChanged.Invoke(GetNormalizedPosition());
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0)) return;
    Vec2 want = velocity_ * dt;
    Vec2 moved = MoveContent(want);
    // A move cut short means a bound was hit, so that axis stops; the tolerance absorbs rounding.
    if (std::abs(moved.x - want.x) > 1e-3f) velocity_.x = 0;
    if (std::abs(moved.y - want.y) > 1e-3f) velocity_.y = 0;
    velocity_ = velocity_ * k;
    if (velocity_.Length() < kStopSpeed) velocity_ = {};
}

}  // namespace mx
