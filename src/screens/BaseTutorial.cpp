/*
 * Places a hole in a darkening mask over a target and decides which touches the mask keeps.
 * SetTarget converts the target's corners into mask space and animates the hole's size, while
 * Awake installs the touch filter. Drawing and touch testing are separate: the hole goes where
 * SetTarget or StartHightLight puts it, but touches are tested against the rect of
 * _target_rect_transform, which SetTarget stores only when t is true. The circle also keeps its
 * radius between frames and moves it in Update.
 */
#include "screens/BaseTutorial.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/HoleMask.hpp"
#include "engine/ui/UiSystem.hpp"

namespace {

constexpr float kCloseInSeconds = 0.5f;
constexpr float kCircleFollow = 0.2f;  // smoothing time of the circle's follow, seconds

float Distance(mx::Vec2 a, mx::Vec2 b) {
    return (a - b).Length();
}

}  // namespace

mx::HoleMask* BaseTutorial::Mask() const {
    return node() ? node()->GetComponent<mx::HoleMask>() : nullptr;
}

void BaseTutorial::Awake() {
    if (mx::HoleMask* mask = Mask()) {
        // The filter may outlive this component, so it holds a weak reference and keeps the touch
        // once the component is gone.
        mx::Weak<BaseTutorial> self(this);
        mask->raycast_filter = [self](mx::Vec2 local) {
            BaseTutorial* t = self.Get();
            if (!t) return true;
            const mx::Vec3 world = t->node()->TransformPoint(local);
            return t->IsRaycastLocationValid(mx::UiSystem::WorldToScreen(t->node(), world));
        };
    }
}

void BaseTutorial::OnDestroy() {
    // Moved out before the call, so the callback cannot run a second time even if it leads back
    // here.
    if (auto done = std::move(on_destroy)) {
        on_destroy = nullptr;
        done();
    }
}

mx::Vec2 BaseTutorial::LocalPoint(const mx::Node* from, mx::Vec3 world) const {
    const mx::Vec2 screen = mx::UiSystem::WorldToScreen(from, world);
    const mx::Vec3 here = mx::UiSystem::ScreenToWorld(node(), screen);
    return node()->InverseTransformPoint(here.xy());
}

// The pivot is the local origin: a 200 by 100 rect with pivot (0.5, 0) runs from (-100, 0) to
// (100, 100).
void BaseTutorial::LocalCorners(const mx::Node* target, mx::Vec2 out[4]) const {
    const mx::Vec2 size = target->RectSize();
    const mx::Vec2 lo{-target->pivot.x * size.x, -target->pivot.y * size.y};
    const mx::Vec2 hi{(1 - target->pivot.x) * size.x, (1 - target->pivot.y) * size.y};
    const mx::Vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) out[i] = LocalPoint(target, target->TransformPoint(local[i]));
}

// With the target missing, being destroyed, inactive or without a screen rect, the mask keeps the
// touch. The rect's edges count as inside, and the localScale given to SetTarget has no effect
// here.
bool BaseTutorial::TouchOutsideTarget(mx::Vec2 screen) const {
    const mx::Node* target = _target_rect_transform.Get();
    if (!target || target->IsPendingDestroy() || !target->ActiveInHierarchy()) return true;
    mx::Vec2 a, b;
    if (!mx::UiSystem::ScreenRect(target, a, b)) return true;
    return screen.x < a.x || screen.x > b.x || screen.y < a.y || screen.y > b.y;
}

void RectangleTutorial::SetTarget(mx::Node* target, bool t, float localScale) {
    mx::HoleMask* mask = Mask();
    if (!mask) return;
    if (!target) {
        mask->SetWidth(0);
        mask->SetHeight(0);
        return;
    }
    if (t) _target_rect_transform = target;
    mx::Vec2 c[4];
    LocalCorners(target, c);
    // Corners 1 to 2 are the top edge and 0 to 1 the left edge. A top edge of 200 with localScale
    // 1.2 gives a hole 240 wide.
    const float width = Distance(c[1], c[2]) * localScale;
    const float height = Distance(c[0], c[1]) * localScale;
    mask->SetCenter((c[0] + c[2]) * 0.5f);
    // From the whole screen onto the target.
    const mx::Vec2 screen = node()->RectSize();
    mask->SetWidth(screen.x);
    mask->SetHeight(screen.y);
    mx::DOHoleValue(mask, "_Width", width, kCloseInSeconds);
    mx::DOHoleValue(mask, "_Height", height, kCloseInSeconds).SetEase(mx::Ease::OutSine);
}

void RectangleTutorial::StartHightLight(float position_x, float position_y, float size_x, float size_y) {
    if (mx::HoleMask* mask = Mask()) {
        mask->SetCenter({position_x, position_y});
        mask->SetWidth(size_x);
        mask->SetHeight(size_y);
    }
}

void CircleTutorial::SetTarget(mx::Node* target, bool t, float localScale) {
    mx::HoleMask* mask = Mask();
    if (!mask) return;
    if (!target) {
        mask->SetSilder(0);
        return;
    }
    if (t) _target_rect_transform = target;
    mask->SetSilder(1920);
    // The target may be destroyed during the delay, so it is held weakly and looked up again
    // before use.
    mx::Weak<mx::Node> weak_target(target);
    DelayDo(0.1, [this, weak_target, localScale] {
        mx::Node* n = weak_target.Get();
        mx::HoleMask* m = Mask();
        if (!n || !m) return;
        mx::Vec2 c[4];
        LocalCorners(n, c);
        // Half the diagonal puts the circle through the target's corners: a 60 by 80 rect gives 50
        // at localScale 1.
        diameter = Distance(c[0], c[2]) * 0.5f * localScale;
        const mx::Vec2 center = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
        m->SetCenter(center);
        const mx::Vec2 lo = m->RectMin(), hi = m->RectMax();
        // The follow starts from a radius that reaches the farthest mask corner, about 1101 for a
        // 1080 by 1920 mask with the target in the middle. A larger current from an earlier target
        // is kept.
        for (mx::Vec2 corner :
             {mx::Vec2{lo.x, lo.y}, mx::Vec2{lo.x, hi.y}, mx::Vec2{hi.x, hi.y}, mx::Vec2{hi.x, lo.y}})
            current = std::max(current, Distance(center, corner));
        mx::DOHoleValue(m, "_Silder", current, kCloseInSeconds).SetEase(mx::Ease::OutSine);
        following_ = true;
    });
}

void CircleTutorial::StartHightLight(float position_x, float position_y, float size_x, float size_y) {
    if (mx::HoleMask* mask = Mask()) {
        mask->SetCenter({position_x, position_y});
        mask->SetSilder(1920);
        mx::DOHoleValue(mask, "_Silder", std::max(size_x, size_y), kCloseInSeconds)
            .SetEase(mx::Ease::OutSine);
    }
}

void CircleTutorial::Update() {
    if (!following_) return;
    // yVelocity carries the speed from one frame to the next, so it must persist between calls for
    // the motion to stay smooth.
    const float next = mx::SmoothDamp(current, diameter, yVelocity, kCircleFollow, -1,
                                      static_cast<float>(mx::Time::DeltaTime()));
    if (mx::Approximately(next, current)) return;
    current = next;
    if (mx::HoleMask* mask = Mask()) mask->SetSilder(current);
}
