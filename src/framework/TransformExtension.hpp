#pragma once
// Node helpers every screen uses: children lists, typed lookups by path (a miss is simply
// false), graying whole subtrees by material, centring a scroll item, rect centres in world
// space and the stock tween shapes (breathe, pop, curved move, z shake). Durations are
// seconds of game time; scales and positions are in the node's parent space.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Node.hpp"
#include "engine/tween/Tweens.hpp"

class TransformExtension {
public:
    // Every direct child's node destroyed (end of frame); the list is taken first.
    static void DestroyChild(mx::Node* transform);
    static std::vector<mx::Node*> GetChilds(mx::Node* transform);
    // Every descendant, each child's own descendants before the child.
    static std::vector<mx::Node*> GetAllChilds(mx::Node* transform);

    template <class T>
    static bool FindType(mx::Node* transform, T*& result) {
        result = transform ? transform->GetComponent<T>() : nullptr;
        return result != nullptr;
    }
    template <class T>
    static bool FindType(mx::Node* transform, const std::function<void(T*)>& action) {
        T* found = nullptr;
        if (!FindType(transform, found)) return false;
        if (action) action(found);
        return true;
    }
    // True only when the child at path and its component both exist.
    template <class T>
    static bool FindType(mx::Node* transform, std::string_view path, T*& result) {
        result = nullptr;
        mx::Node* child = transform ? transform->Find(path) : nullptr;
        return child && FindType(child, result);
    }
    // True when the child exists, whether or not it has T; action only with T.
    template <class T>
    static bool FindType(mx::Node* transform, std::string_view path, const std::function<void(T*)>& action) {
        if (!transform) return false;
        mx::Node* child = transform->Find(path);
        if (!child) return false;
        if (T* found = child->GetComponent<T>(); found && action) action(found);
        return true;
    }

    // The material's look on the whole subtree, inactive nodes too; an empty or unknown
    // name gives the default look back.
    static void SetGrayTransform(mx::Node* transform, std::string_view gray_material);
    // True for a gray look, false for the normal one, nullopt when the material is missing.
    static std::optional<bool> MaterialIsGray(std::string_view material);

    // Tweens the enclosing scroll view so that item sits in the viewport's centre, on the
    // axes the view scrolls (or the ones asked for).
    static mx::Tween& CenterToSelected(mx::Node* item, float duration);
    static mx::Tween& CenterToSelected(mx::Node* item, bool horizontal, bool vertical, float duration);
    static mx::Vec2 CenterToSelectedNormalizedPosition(mx::Node* item);

    // The rect's centre in world space, and a world point in a node's local space.
    static mx::Vec3 GetWidgetWorldPoint(mx::Node* target);
    static mx::Vec3 GetWorldPointInWidget(mx::Node* target, mx::Vec3 worldPoint);

    // Squash and stretch in three 0.1 s steps; id = the node's instance id.
    static mx::Tween& DOBreathe(mx::Node* transform);
    static mx::Tween& DOBreatheY(mx::Node* transform);
    // start at once, then middle over middle_duration, then end over end_duration.
    static mx::Tween& DOScale(mx::Node* transform, mx::Vec3 start_scale, mx::Vec3 middle_scale,
                              float middle_duration, mx::Vec3 end_scale, float end_duration);
    static mx::Tween& DOScale(mx::Node* transform, float start_scale, float middle_scale,
                              float middle_duration, float end_scale, float end_duration);
    // Along the Bezier curve of the points (sine in-out); each point also goes to callback.
    static mx::Tween& DOLocalBeizer(mx::Node* transform, std::vector<mx::Vec3> vectors, float duration,
                                    std::function<void(mx::Vec3)> callback = {});
    // A gentle curve to endValue, keeping the start depth.
    static mx::Tween& DOLocalBeizer(mx::Node* transform, mx::Vec3 endValue, float duration);
    // z0 + strength sin(v pi count) for v 0..1; a whole count ends where it started.
    static mx::Tween& DOShakeRotateZ(mx::Node* transform, float strength, int count, float duration);

    // The refusal shake of a card's punch node: whatever runs on it stops, it goes to
    // (0, 0, 0), then four 0.05 s position punches (vibrato 10, elasticity 1, linear) in one
    // linear sequence whose id and target are the node, so a new shake or a stop ends it.
    static mx::Sequence& DOPunchPoker(mx::Node* punch_transform);
    // Ends a shake (and any other tween on the node) and puts the node back at (0, 0, 0).
    static void StopPunchPoker(mx::Node* punch_transform);
};
