/*
 * Helpers for nodes: walking and graying a subtree, finding rect centres and scroll positions, and
 * building small animations. CenterToSelected gets its goal from
 * CenterToSelectedNormalizedPosition, which relies on GetWidgetWorldPoint for both centres. The
 * node animations carry the node as their target with NodeAlive as the test that it still exists,
 * and are returned so that the caller can add to them. DOPunchPoker and StopPunchPoker work as a
 * pair through a shared key.
 */
#include "framework/TransformExtension.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/BytesAsset.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/SpriteRenderer.hpp"
#include "framework/IGrayable.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MathHelper.hpp"

void TransformExtension::DestroyChild(mx::Node* transform) {
    // Walks a copied list, so removing a child cannot shift the indices of those still to come.
    for (mx::Node* child : GetChilds(transform)) mx::Destroy(child);
}

std::vector<mx::Node*> TransformExtension::GetChilds(mx::Node* transform) {
    std::vector<mx::Node*> out;
    if (!transform) return out;
    for (std::size_t i = 0; i < transform->ChildCount(); ++i) out.push_back(transform->GetChild(i));
    return out;
}

std::vector<mx::Node*> TransformExtension::GetAllChilds(mx::Node* transform) {
    std::vector<mx::Node*> out;
    for (mx::Node* child : GetChilds(transform)) {
        // Descendants come before their parent, and the starting node is left out: for children A
        // (with child B) and C the result is B, A, C.
        for (mx::Node* below : GetAllChilds(child)) out.push_back(below);
        out.push_back(child);
    }
    return out;
}

// Has three outcomes: nullopt when the name is empty or the asset is not found, true for the look
// "gray", and false for another or an unreadable look.
std::optional<bool> TransformExtension::MaterialIsGray(std::string_view material) {
    if (material.empty()) return std::nullopt;
    auto asset = LoaderHelper::GetAsset<mx::BytesAsset>(material);
    if (!asset) return std::nullopt;
    // The last argument turns parse exceptions off; broken text gives a discarded value, which
    // fails the is_object test below.
    auto doc = nlohmann::json::parse(asset->bytes, nullptr, false);
    if (!doc.is_object() || !doc.contains("look") || !doc["look"].is_string()) {
        mx::log::Warningf("[Material] {} has no readable \"look\"; the normal look is used", material);
        return false;
    }
    return doc["look"].get<std::string>() == "gray";
}

void TransformExtension::SetGrayTransform(mx::Node* transform, std::string_view gray_material) {
    if (!transform) return;
    const std::optional<bool> look = MaterialIsGray(gray_material);
    const bool gray = look.value_or(false);
    for (mx::Image* image : transform->GetComponentsInChildren<mx::Image>(true)) image->SetGray(gray);
    for (mx::SpriteRenderer* r : transform->GetComponentsInChildren<mx::SpriteRenderer>(true))
        r->SetGray(gray);
    // Images and sprite renderers follow the look itself, while IGrayable components are told
    // whether a material was found at all.
    for (mx::Component* c : transform->GetComponentsInChildren<mx::Component>(true))
        if (auto* g = dynamic_cast<IGrayable*>(c)) g->SetGray(look.has_value());
}

mx::Vec3 TransformExtension::GetWidgetWorldPoint(mx::Node* target) {
    if (!target) return {};
    const mx::Vec2 size = target->RectSize();
    // Shifts from the pivot to the rect's centre, in the parent's space. With a width of 100, a
    // pivot of 0 adds 50 to x and a pivot of 0.5 adds nothing.
    const mx::Vec2 local{target->position.x + (0.5f - target->pivot.x) * size.x,
                         target->position.y + (0.5f - target->pivot.y) * size.y};
    mx::Node* parent = target->Parent();
    // The position is relative to the parent, so the parent's transform applies; without a parent
    // it is taken as a world position already.
    const mx::Vec2 world = parent ? parent->TransformPoint(local) : local;
    return {world.x, world.y, target->WorldPosition().z};
}

mx::Vec3 TransformExtension::GetWorldPointInWidget(mx::Node* target, mx::Vec3 worldPoint) {
    if (!target) return worldPoint;
    const mx::Vec2 local = target->InverseTransformPoint(worldPoint.xy());
    return {local.x, local.y, 0};
}

mx::Vec2 TransformExtension::CenterToSelectedNormalizedPosition(mx::Node* item) {
    // The search begins at the item's parent, so a scroll view on the item itself is not the one
    // found.
    mx::ScrollRect* scroll =
        item && item->Parent() ? item->Parent()->GetComponentInParent<mx::ScrollRect>() : nullptr;
    if (!scroll) return {};
    mx::Node* view = scroll->viewport.Get() ? scroll->viewport.Get() : scroll->node();
    mx::Node* content = scroll->content.Get();
    const mx::Vec2 current = scroll->GetNormalizedPosition();
    if (!content) return current;
    mx::Node* s = scroll->node();
    // Both centres are brought into the scroll node's own space, so scaling above it does not
    // distort their distance.
    const mx::Vec2 p = s->InverseTransformPoint(GetWidgetWorldPoint(item).xy());
    const mx::Vec2 q = s->InverseTransformPoint(GetWidgetWorldPoint(view).xy());
    const mx::Vec2 span = content->RectSize() - view->RectSize();
    auto axis = [](float now, float qv, float pv, float room) {
        // Content that fits its viewport has nowhere to scroll on that axis.
        if (room <= 1e-4f) return now;
        // room is how far the content can travel. At 0.5 with a room of 400, an item 100 past the
        // view's centre gives 0.5 + 100 / 400 = 0.75. The clamp stops items near the ends from
        // pulling the content past its edge.
        return std::clamp(now - (qv - pv) / room, 0.f, 1.f);
    };
    return {axis(current.x, q.x, p.x, span.x), axis(current.y, q.y, p.y, span.y)};
}

mx::Tween& TransformExtension::CenterToSelected(mx::Node* item, float duration) {
    mx::ScrollRect* scroll =
        item && item->Parent() ? item->Parent()->GetComponentInParent<mx::ScrollRect>() : nullptr;
    // The axes follow the scroll view's own settings. Without a scroll view both are false, and
    // the other overload logs the warning.
    return CenterToSelected(item, scroll && scroll->horizontal, scroll && scroll->vertical, duration);
}

mx::Tween& TransformExtension::CenterToSelected(mx::Node* item, bool horizontal, bool vertical,
                                                float duration) {
    mx::ScrollRect* scroll =
        item && item->Parent() ? item->Parent()->GetComponentInParent<mx::ScrollRect>() : nullptr;
    if (!scroll) {
        mx::log::Warning("[UI] CenterToSelected: the item lies in no scroll view");
        // The function returns a reference, so failure needs a tween too; it is killed at once and
        // does nothing.
        mx::Tween& dead = mx::Tweens::DelayedCall(duration, nullptr);
        dead.Kill();
        return dead;
    }
    const mx::Vec2 now = scroll->GetNormalizedPosition();
    const mx::Vec2 want = CenterToSelectedNormalizedPosition(item);
    // An axis that is not wanted gets its present value as its goal, because the setter below
    // writes both axes together.
    const mx::Vec2 end{horizontal ? want.x : now.x, vertical ? want.y : now.y};
    return mx::BindTween<mx::Vec2>(
        scroll, [](mx::ScrollRect& s) { return s.GetNormalizedPosition(); },
        [](mx::ScrollRect& s, mx::Vec2 v) { s.SetNormalizedPosition(v); }, end, duration);
}

mx::Tween& TransformExtension::DOBreathe(mx::Node* transform) {
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    // Without a node the caller still gets a sequence, only an empty one.
    if (!transform) return seq;
    seq.SetId(static_cast<std::int64_t>(transform->InstanceId()));
    seq.SetTarget(mx::NodeTarget(transform), mx::NodeAlive(transform));
    // Join runs alongside the step just appended, so x shrinks while y stretches, then the
    // reverse, 0.3 s in all. The last step goes to 1 and not to the earlier scale, so this suits
    // nodes that rest at scale 1.
    seq.Append(mx::DOScaleX(transform, 0.95f, 0.1f)).Join(mx::DOScaleY(transform, 1.05f, 0.1f));
    seq.Append(mx::DOScaleX(transform, 1.05f, 0.1f)).Join(mx::DOScaleY(transform, 0.95f, 0.1f));
    seq.Append(mx::DOScaleX(transform, 1, 0.1f)).Join(mx::DOScaleY(transform, 1, 0.1f));
    return seq;
}

mx::Tween& TransformExtension::DOBreatheY(mx::Node* transform) {
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    if (!transform) return seq;
    seq.SetId(static_cast<std::int64_t>(transform->InstanceId()));
    seq.SetTarget(mx::NodeTarget(transform), mx::NodeAlive(transform));
    // Like DOBreathe this ends at 1, but it leaves x alone.
    seq.Append(mx::DOScaleY(transform, 1.05f, 0.1f));
    seq.Append(mx::DOScaleY(transform, 0.95f, 0.1f));
    seq.Append(mx::DOScaleY(transform, 1, 0.1f));
    return seq;
}

mx::Tween& TransformExtension::DOScale(mx::Node* transform, mx::Vec3 start_scale, mx::Vec3 middle_scale,
                                       float middle_duration, mx::Vec3 end_scale, float end_duration) {
    mx::Sequence& seq = mx::Tweens::MakeSequence();
    if (!transform) return seq;
    // Applied at once instead of by a tween, so the node has its start scale as soon as this
    // returns.
    transform->scale = start_scale;
    seq.SetTarget(mx::NodeTarget(transform), mx::NodeAlive(transform));
    seq.Append(mx::DOScale(transform, middle_scale, middle_duration));
    seq.Append(mx::DOScale(transform, end_scale, end_duration));
    return seq;
}

mx::Tween& TransformExtension::DOScale(mx::Node* transform, float start_scale, float middle_scale,
                                       float middle_duration, float end_scale, float end_duration) {
    return DOScale(transform, mx::Vec3{start_scale, start_scale, start_scale},
                   mx::Vec3{middle_scale, middle_scale, middle_scale}, middle_duration,
                   mx::Vec3{end_scale, end_scale, end_scale}, end_duration);
}

mx::Tween& TransformExtension::DOLocalBeizer(mx::Node* transform, std::vector<mx::Vec3> vectors,
                                             float duration, std::function<void(mx::Vec3)> callback) {
    mx::Weak<mx::Node> weak(transform);
    auto& t = mx::Tweens::Value<float>(
        0, 1, duration, [weak, vectors = std::move(vectors), callback = std::move(callback)](float v) {
            const mx::Vec3 point = MathHelper::Beizer(vectors, v);
            // The callback runs before the node moves, and also when there is no node, so a path
            // can drive something else.
            if (callback) callback(point);
            if (mx::Node* n = weak.Get()) n->position = point;
        });
    t.SetEase(mx::Ease::InOutSine);
    if (transform) t.SetTarget(mx::NodeTarget(transform), mx::NodeAlive(transform));
    return t;
}

mx::Tween& TransformExtension::DOLocalBeizer(mx::Node* transform, mx::Vec3 endValue, float duration) {
    const mx::Vec3 s = transform ? transform->position : mx::Vec3{};
    // Keeps the starting z, so endValue.z has no effect.
    const mx::Vec3 e{endValue.x, endValue.y, s.z};
    const float dx = e.x - s.x, dy = e.y - s.y;
    const float d = (e - s).Length();
    // Not perpendicular to the move in general; the curve's look depends on it, so kept.
    mx::Vec2 n{0, -1};
    if (dy != 0) {
        n = {-dx / dy, 1};
        const float len = n.Length();
        n = len > 1e-5f ? n / len : mx::Vec2{};
    }
    // The control point is the midpoint pushed along n by a tenth of the distance. From (0, 0) to
    // (30, 40), n is (-0.6, 0.8) and d is 50, which gives (15, 20) + (-3, 4) = (12, 24). A level
    // move to (100, 0) keeps n at (0, -1) and gives (50, -10).
    const mx::Vec3 c = (s + e) * 0.5f + mx::Vec3{n.x, n.y, 0} * (d * 0.1f);
    return DOLocalBeizer(transform, {s, c, e}, duration);
}

mx::Tween& TransformExtension::DOShakeRotateZ(mx::Node* transform, float strength, int count,
                                              float duration) {
    // Each frame is worked out from this angle and not from the last frame, so the swings do not
    // add up.
    const float z0 = transform ? transform->rotation_z : 0;
    mx::Weak<mx::Node> weak(transform);
    // count is the number of half swings: 4 means two full ones at constant strength. A whole
    // count brings the sine back to 0 at the end, so the node stops at z0, give or take rounding.
    auto& t = mx::Tweens::Value<float>(0, 1, duration, [weak, z0, strength, count](float v) {
        if (mx::Node* n = weak.Get())
            n->rotation_z =
                z0 + strength * std::sin(v * std::numbers::pi_v<float> * static_cast<float>(count));
    });
    if (transform) t.SetTarget(mx::NodeTarget(transform), mx::NodeAlive(transform));
    return t;
}

void TransformExtension::StopPunchPoker(mx::Node* punch_transform) {
    if (!punch_transform) return;
    // The tweens must go before the position is reset, or a live one would write over it. The
    // reset is to zero and not to where the punch began, so the node has to rest at zero.
    mx::TweenManager::Get().Kill(mx::NodeTarget(punch_transform));
    mx::DOKill(punch_transform);
    punch_transform->position = {};
}

mx::Sequence& TransformExtension::DOPunchPoker(mx::Node* punch_transform) {
    // Puts the node back at zero first, so a punch begun during another does not start from a
    // displaced position.
    StopPunchPoker(punch_transform);
    auto& sequence = mx::Tweens::MakeSequence();
    sequence.SetEase(mx::Ease::Linear);
    if (!punch_transform) {
        sequence.Kill();
        return sequence;
    }
    constexpr float kStep = 0.05f;
    // One punch towards each diagonal, 0.05 s each and 0.2 s together.
    for (mx::Vec3 punch :
         {mx::Vec3{10, 10, 0}, mx::Vec3{-10, -10, 0}, mx::Vec3{10, -10, 0}, mx::Vec3{-10, 10, 0}}) {
        auto& step = mx::DOPunchPosition(punch_transform, punch, kStep, 10, 1);
        step.SetEase(mx::Ease::Linear);
        sequence.Append(step);
    }
    // This is the key StopPunchPoker kills by; change both together, or an old punch would go on
    // running.
    sequence.SetId(mx::NodeTarget(punch_transform));
    sequence.SetTarget(mx::NodeTarget(punch_transform), mx::NodeAlive(punch_transform));
    return sequence;
}
