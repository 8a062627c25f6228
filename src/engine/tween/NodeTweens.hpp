#pragma once
// Shortcuts that tween a node's rect transform: local position (whole or per axis),
// anchored position, size, scale, z rotation (degrees), paths, shakes and punches. Each
// tween targets the node by instance id and holds it weakly: once the node is destroyed
// (or marked for destroy) the tween stops without its complete callback. A null node
// gets a tween that is already dead, with a warning. Header-only parts need Node.hpp.

#include <functional>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/Tweens.hpp"

namespace mx {

class Node;

// Tweens a value of a node or component through get(Obj&) and set(Obj&, T) while the
// object lives, targeting it by instance id: the way component values (a canvas-group
// alpha, an image colour, a volume) get their shortcuts.
template <class T, class Obj, class Get, class Set>
Tweener<T>& BindTween(Obj* object, Get get, Set set, T end, float duration) {
    if (!object) {
        log::Warning("[Tween] tween of a null node or component ignored");
        Tweener<T>& dead = Tweens::To<T>([] { return T{}; }, [](const T&) {}, end, duration);
        dead.Kill();
        return dead;
    }
    Weak<Obj> weak(object);
    Tweener<T>& t = Tweens::To<T>(
        [weak, get]() -> T {
            if (Obj* o = weak.Get()) return get(*o);
            return T{};
        },
        [weak, set](const T& v) {
            if (Obj* o = weak.Get()) set(*o, v);
        },
        end, duration);
    t.SetTarget(object->InstanceId(), [weak] {
        Obj* o = weak.Get();
        return o && !o->IsPendingDestroy();
    });
    return t;
}

Tweener<Vec3>& DOLocalMove(Node* node, Vec3 end, float duration);
Tweener<float>& DOLocalMoveX(Node* node, float end, float duration);
Tweener<float>& DOLocalMoveY(Node* node, float end, float duration);
Tweener<float>& DOLocalMoveZ(Node* node, float end, float duration);
Tweener<Vec2>& DOAnchorPos(Node* node, Vec2 end, float duration);
Tweener<float>& DOAnchorPosX(Node* node, float end, float duration);
Tweener<float>& DOAnchorPosY(Node* node, float end, float duration);
Tweener<Vec2>& DOSizeDelta(Node* node, Vec2 end, float duration);
// The lower edge's offset from the lower anchor (the upper edge stays put).
Tweener<float>& DOOffsetMinY(Node* node, float end, float duration);
Tweener<Vec3>& DOScale(Node* node, Vec3 end, float duration);
Tweener<Vec3>& DOScale(Node* node, float end, float duration);  // uniform: x and y and z
Tweener<float>& DOScaleX(Node* node, float end, float duration);
Tweener<float>& DOScaleY(Node* node, float end, float duration);
// Full turns the whole distance from the current rotation (-1080 from 20 is 1100 degrees
// backwards); Shortest turns to the same look the short way, at most 180 degrees.
enum class RotateMode { Full, Shortest };
Tweener<float>& DORotateZ(Node* node, float end_degrees, float duration, RotateMode mode = RotateMode::Full);

// Along waypoints in the parent's space, from where the node is.
PathTween& DOLocalPath(Node* node, std::vector<Vec3> waypoints, float duration,
                       PathType type = PathType::Linear, int resolution = 10);
// Along waypoints in world space (the root's), from where the node is in the world.
PathTween& DOPath(Node* node, std::vector<Vec3> world_waypoints, float duration,
                  PathType type = PathType::Linear, int resolution = 10);
// To `end` in the parent's space, hopping `jumps` times on the way, each hop `power` high
// over the straight line (a parabola); the ease applies to the whole way, hops included.
Tweener<float>& DOLocalJump(Node* node, Vec3 end, float power, int jumps, float duration);
// Writes a z rotation into the node while it lives (for PathTween::SetLookAhead).
std::function<void(float)> RotationZSetter(Node* node);

ShakeTween& DOShakePosition(Node* node, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool fade_out = true);
ShakeTween& DOShakeRotation(Node* node, float duration, float strength_degrees, int vibrato = 10,
                            float randomness = 90, bool fade_out = true);
ShakeTween& DOShakeScale(Node* node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                         bool fade_out = true);
ShakeTween& DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
ShakeTween& DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
ShakeTween& DOPunchRotation(Node* node, float punch_degrees, float duration, int vibrato = 10,
                            float elasticity = 1);

// Kill or complete the tweens that target the node; returns how many.
int DOKill(Node* node, bool complete = false);
int DOComplete(Node* node, bool with_callbacks = true);

// Target id and liveness check of a node, for tweens made by hand:
// Tween::SetTarget(NodeTarget(n), NodeAlive(n)).
std::int64_t NodeTarget(const Node* node);
std::function<bool()> NodeAlive(Node* node);

}  // namespace mx
