/*
 * Builds tweens on a node's transform by wrapping its fields and accessors in small getter and
 * setter closures. Plain value tweens go through Bind to BindTween, shakes and punches through
 * Vibrate, while paths and jumps make their tween and attach the target themselves. The node is
 * held through a Weak handle that is looked up again at each call, so a tween may outlast its
 * node. The target id and liveness check let DOKill and DOComplete find tweens by node and let a
 * tween end once its node is gone.
 */
#include "engine/tween/NodeTweens.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"

namespace mx {
namespace {

// Fixes the object type to Node, so callers name only the value type. A null node may be passed:
// BindTween then returns a tween that is already killed.
template <class T, class Get, class Set>
Tweener<T>& Bind(Node* node, Get get, Set set, T end, float duration) {
    return BindTween<T>(node, get, set, end, duration);
}

// Takes a pointer to member, so the same closure serves position and scale. The zero vector only
// gives the closure something to return when the node is gone.
ShakeTween::Getter Vec3Getter(Node* node, Vec3 Node::*field) {
    Weak<Node> weak(node);
    return [weak, field] {
        if (Node* n = weak.Get()) return n->*field;
        return Vec3{};
    };
}

ShakeTween::Setter Vec3Setter(Node* node, Vec3 Node::*field) {
    Weak<Node> weak(node);
    return [weak, field](const Vec3& v) {
        if (Node* n = weak.Get()) n->*field = v;
    };
}

// Rotation shakes run on a Vec3 whose z is the node's z rotation.
ShakeTween::Getter RotationGetter(Node* node) {
    Weak<Node> weak(node);
    return [weak] {
        if (Node* n = weak.Get()) return Vec3{0, 0, n->rotation_z};
        return Vec3{};
    };
}

// Counterpart of RotationGetter: only z goes back to the node. The strengths used with it have
// zero x and y, so nothing is lost.
ShakeTween::Setter RotationSetter(Node* node) {
    Weak<Node> weak(node);
    return [weak](const Vec3& v) {
        if (Node* n = weak.Get()) n->rotation_z = v.z;
    };
}

// The type of settings, ShakeSettings or PunchSettings, picks the ShakeTween constructor, so one
// helper serves both kinds. The getter and setter are built by the caller even for a null node,
// which is why they are replaced below.
template <class Settings>
ShakeTween& Vibrate(Node* node, ShakeTween::Getter get, ShakeTween::Setter set, float duration,
                    Settings settings) {
    if (!node) {
        log::Warning("[Tween] shake of a null node ignored");
        // The caller gets a real tween to chain calls on, though it is killed below; these
        // closures make sure it has no node to look up.
        get = [] { return Vec3{}; };
        set = [](const Vec3&) {};
    }
    ShakeTween& t = TweenManager::Get().Add(
        std::make_shared<ShakeTween>(std::move(get), std::move(set), duration, settings));
    if (node) {
        // The id makes the tween findable by node, and the check is what makes ShakeTween::Render
        // report a lost target.
        t.SetTarget(NodeTarget(node), NodeAlive(node));
    } else {
        t.Kill();
    }
    return t;
}

}  // namespace

// Null maps to id 0. DOKill and DOComplete test for null themselves, so they do not search with
// that 0.
std::int64_t NodeTarget(const Node* node) {
    return node ? node->InstanceId() : 0;
}

// A node marked for destroy already counts as gone, so its tweens stop before the object itself
// disappears.
std::function<bool()> NodeAlive(Node* node) {
    Weak<Node> weak(node);
    return [weak] {
        Node* n = weak.Get();
        return n && !n->IsPendingDestroy();
    };
}

Tweener<Vec3>& DOLocalMove(Node* node, Vec3 end, float duration) {
    return Bind<Vec3>(
        node, [](Node& n) { return n.position; }, [](Node& n, const Vec3& v) { n.position = v; }, end,
        duration);
}

Tweener<float>& DOLocalMoveX(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.position.x; }, [](Node& n, float v) { n.position.x = v; }, end,
        duration);
}

Tweener<float>& DOLocalMoveY(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.position.y; }, [](Node& n, float v) { n.position.y = v; }, end,
        duration);
}

Tweener<float>& DOLocalMoveZ(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.position.z; }, [](Node& n, float v) { n.position.z = v; }, end,
        duration);
}

Tweener<Vec2>& DOAnchorPos(Node* node, Vec2 end, float duration) {
    return Bind<Vec2>(
        node, [](Node& n) { return n.AnchoredPosition(); },
        [](Node& n, const Vec2& v) { n.SetAnchoredPosition(v); }, end, duration);
}

Tweener<float>& DOAnchorPosX(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.AnchoredPosition().x; },
        [](Node& n, float v) {
            // The accessor takes both axes at once, so y is read afresh at each write. A second
            // tween may then move y at the same time without either undoing the other.
            n.SetAnchoredPosition({v, n.AnchoredPosition().y});
        },
        end, duration);
}

Tweener<float>& DOAnchorPosY(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.AnchoredPosition().y; },
        [](Node& n, float v) {
            // Here x is read afresh, for the same reason as y in DOAnchorPosX.
            n.SetAnchoredPosition({n.AnchoredPosition().x, v});
        },
        end, duration);
}

Tweener<float>& DOOffsetMinY(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.OffsetMin().y; },
        [](Node& n, float v) { n.SetOffsetMin({n.OffsetMin().x, v}); }, end, duration);
}

Tweener<Vec2>& DOSizeDelta(Node* node, Vec2 end, float duration) {
    return Bind<Vec2>(
        node, [](Node& n) { return n.size; }, [](Node& n, const Vec2& v) { n.size = v; }, end, duration);
}

Tweener<Vec3>& DOScale(Node* node, Vec3 end, float duration) {
    return Bind<Vec3>(
        node, [](Node& n) { return n.scale; }, [](Node& n, const Vec3& v) { n.scale = v; }, end, duration);
}

// Runs one tween on a uniform vector instead of three on single axes, so the axes share one ease
// and one set of callbacks.
Tweener<Vec3>& DOScale(Node* node, float end, float duration) {
    return DOScale(node, Vec3{end, end, end}, duration);
}

Tweener<float>& DOScaleX(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.scale.x; }, [](Node& n, float v) { n.scale.x = v; }, end, duration);
}

Tweener<float>& DOScaleY(Node* node, float end, float duration) {
    return Bind<float>(
        node, [](Node& n) { return n.scale.y; }, [](Node& n, float v) { n.scale.y = v; }, end, duration);
}

Tweener<float>& DORotateZ(Node* node, float end_degrees, float duration, RotateMode mode) {
    if (mode == RotateMode::Full)
        return Bind<float>(
            node, [](Node& n) { return n.rotation_z; }, [](Node& n, float v) { n.rotation_z = v; }, end_degrees,
            duration);
    // The start is read as the turn of the same look that lies nearest the end, so the tween
    // turns at most half a turn whichever way is shorter (decided when it starts).
    return Bind<float>(
        node,
        [end_degrees](Node& n) {
            // fmod keeps the sign of its first argument, so d lies between -360 and 360 and the
            // next two lines fold it into -180..180. From 350 to an end of 10, d is 340, folded to
            // -20; the start reads as -10 and the tween turns 20 degrees forwards.
            float d = std::fmod(n.rotation_z - end_degrees, 360.f);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            return end_degrees + d;
        },
        [](Node& n, float v) { n.rotation_z = v; }, end_degrees, duration);
}

PathTween& DOLocalPath(Node* node, std::vector<Vec3> waypoints, float duration, PathType type,
                       int resolution) {
    if (!node) log::Warning("[Tween] path of a null node ignored");
    // The conditional turns the plain lambdas into the same std::function type that Vec3Getter and
    // Vec3Setter return, so a null node still yields a complete path tween to kill below.
    PathTween& t = Tweens::Path(
        node ? Vec3Getter(node, &Node::position) : [] { return Vec3{}; },
        node ? Vec3Setter(node, &Node::position) : [](const Vec3&) {}, std::move(waypoints), duration, type,
        resolution);
    if (node) {
        t.SetTarget(NodeTarget(node), NodeAlive(node));
    } else {
        t.Kill();
    }
    return t;
}

// Differs from DOLocalPath in reading and writing through the world position accessors. As the
// write happens at each render, the waypoints stay world points even if the parent moves
// meanwhile.
PathTween& DOPath(Node* node, std::vector<Vec3> world_waypoints, float duration, PathType type, int resolution) {
    if (!node) log::Warning("[Tween] path of a null node ignored");
    Weak<Node> weak(node);
    PathTween& t = Tweens::Path(
        [weak] {
            Node* n = weak.Get();
            return n ? n->WorldPosition() : Vec3{};
        },
        [weak](const Vec3& v) {
            if (Node* n = weak.Get()) n->SetWorldPosition(v);
        },
        std::move(world_waypoints), duration, type, resolution);
    if (node) {
        t.SetTarget(NodeTarget(node), NodeAlive(node));
    } else {
        t.Kill();
    }
    return t;
}

// Tweens a bare progress u from 0 to 1 and works out the position in the setter, so the line and
// the hops come from the same eased number.
Tweener<float>& DOLocalJump(Node* node, Vec3 end, float power, int jumps, float duration) {
    if (!node) log::Warning("[Tween] jump of a null node ignored");
    Weak<Node> weak(node);
    // A count of zero or less still gives one arc.
    const int hops = std::max(1, jumps);
    // The start is where the node stands when the tween starts, not when it is made.
    auto start = std::make_shared<std::optional<Vec3>>();
    // The start sits behind a shared pointer because std::function may copy the setter, and all
    // copies must see the same recorded start.
    Tweener<float>& t = Tweens::To<float>(
        [] { return 0.f; },
        [weak, start, end, power, hops](const float& u) {
            Node* n = weak.Get();
            if (!n) return;
            // The first write records the start; later ones, further loops included, keep it.
            if (!*start) *start = n->position;
            const Vec3 from = **start;
            // An overshooting ease can take u outside 0..1. The hops use the clamped value, while
            // the straight line below follows u as it is.
            const float s = std::clamp(u, 0.f, 1.f) * static_cast<float>(hops);
            // The fraction of the current hop: with 2 hops and u = 0.25, s and f are both 0.5, the
            // top of the first hop.
            float f = s - std::floor(s);
            if (u >= 1.f) f = 0;
            // 4f(1 - f) is 0 at both ends of a hop and 1 in its middle, so the lift peaks at
            // power; f = 0.25 gives three quarters of it.
            const float lift = power * 4.f * f * (1.f - f);
            n->position = {from.x + (end.x - from.x) * u, from.y + (end.y - from.y) * u + lift,
                           from.z + (end.z - from.z) * u};
        },
        1.f, duration);
    if (node) {
        t.SetTarget(NodeTarget(node), NodeAlive(node));
    } else {
        t.Kill();
    }
    return t;
}

std::function<void(float)> RotationZSetter(Node* node) {
    Weak<Node> weak(node);
    return [weak](float z) {
        if (Node* n = weak.Get()) n->rotation_z = z;
    };
}

ShakeTween& DOShakePosition(Node* node, float duration, Vec3 strength, int vibrato, float randomness,
                            bool fade_out) {
    return Vibrate(node, Vec3Getter(node, &Node::position), Vec3Setter(node, &Node::position), duration,
                   ShakeSettings{strength, vibrato, randomness, fade_out});
}

// The strength goes on z alone, the one component that RotationSetter writes.
ShakeTween& DOShakeRotation(Node* node, float duration, float strength_degrees, int vibrato, float randomness,
                            bool fade_out) {
    return Vibrate(node, RotationGetter(node), RotationSetter(node), duration,
                   ShakeSettings{{0, 0, strength_degrees}, vibrato, randomness, fade_out});
}

ShakeTween& DOShakeScale(Node* node, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fade_out) {
    return Vibrate(node, Vec3Getter(node, &Node::scale), Vec3Setter(node, &Node::scale), duration,
                   ShakeSettings{strength, vibrato, randomness, fade_out});
}

// Passing PunchSettings makes Vibrate build a punch instead of a shake.
ShakeTween& DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Vibrate(node, Vec3Getter(node, &Node::position), Vec3Setter(node, &Node::position), duration,
                   PunchSettings{punch, vibrato, elasticity});
}

ShakeTween& DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Vibrate(node, Vec3Getter(node, &Node::scale), Vec3Setter(node, &Node::scale), duration,
                   PunchSettings{punch, vibrato, elasticity});
}

ShakeTween& DOPunchRotation(Node* node, float punch_degrees, float duration, int vibrato, float elasticity) {
    return Vibrate(node, RotationGetter(node), RotationSetter(node), duration,
                   PunchSettings{{0, 0, punch_degrees}, vibrato, elasticity});
}

// Null is answered here with 0; passing it on would search for tweens whose target id is 0.
int DOKill(Node* node, bool complete) {
    return node ? Tweens::KillTarget(NodeTarget(node), complete) : 0;
}

int DOComplete(Node* node, bool with_callbacks) {
    return node ? Tweens::CompleteTarget(NodeTarget(node), with_callbacks) : 0;
}

}  // namespace mx
