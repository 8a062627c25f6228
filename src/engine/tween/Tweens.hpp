#pragma once
// Where game code makes tweens: each call builds one, hands it to the TweenManager and
// returns it by reference for configuring on the spot (keep a TweenHandle for later).
// Values are tweened through a getter and a setter, or handed to an update callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.hpp"
#include "engine/tween/PathTween.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ShakeTween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/Tweener.hpp"

namespace mx {

class Tweens {
public:
    // From the getter's value at start to `end`.
    template <class T>
    static Tweener<T>& To(std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(const T&)>> setter, T end, float duration) {
        return TweenManager::Get().Add(
            std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration));
    }

    // From `from` to `to`, each value handed to `on_value`.
    template <class T>
    static Tweener<T>& Value(T from, T to, float duration,
                             std::type_identity_t<std::function<void(T)>> on_value) {
        auto setter = [f = std::move(on_value)](const T& v) {
            if (f) f(v);
        };
        return To<T>([from] { return from; }, std::move(setter), to, duration);
    }

    // Along waypoints from wherever the value is at the start.
    static PathTween& Path(PathTween::Getter getter, PathTween::Setter setter, std::vector<Vec3> waypoints,
                           float duration, PathType type = PathType::Linear, int resolution = 10) {
        return TweenManager::Get().Add(std::make_shared<PathTween>(
            std::move(getter), std::move(setter), std::move(waypoints), duration, type, resolution));
    }

    static ShakeTween& Shake(ShakeTween::Getter getter, ShakeTween::Setter setter, float duration,
                             ShakeSettings settings = {}) {
        return TweenManager::Get().Add(
            std::make_shared<ShakeTween>(std::move(getter), std::move(setter), duration, settings));
    }

    static ShakeTween& Punch(ShakeTween::Getter getter, ShakeTween::Setter setter, float duration,
                             PunchSettings settings) {
        return TweenManager::Get().Add(
            std::make_shared<ShakeTween>(std::move(getter), std::move(setter), duration, settings));
    }

    // A timeline to fill with Append, Join, Insert, intervals and callbacks.
    static Sequence& MakeSequence() { return TweenManager::Get().Add(std::make_shared<Sequence>()); }

    // Calls `callback` after `seconds` (a tween with nothing to animate).
    static Tween& DelayedCall(float seconds, Tween::Callback callback);

    static int Kill(std::int64_t id, bool complete = false) { return TweenManager::Get().Kill(id, complete); }
    static int Kill(std::string_view id, bool complete = false) {
        return TweenManager::Get().Kill(id, complete);
    }
    static int KillTarget(std::int64_t target_id, bool complete = false) {
        return TweenManager::Get().KillTarget(target_id, complete);
    }
    static int Complete(std::int64_t id, bool with_callbacks = true) {
        return TweenManager::Get().Complete(id, with_callbacks);
    }
    static int Complete(std::string_view id, bool with_callbacks = true) {
        return TweenManager::Get().Complete(id, with_callbacks);
    }
    static int CompleteTarget(std::int64_t target_id, bool with_callbacks = true) {
        return TweenManager::Get().CompleteTarget(target_id, with_callbacks);
    }
    static bool IsTweening(std::int64_t id) { return TweenManager::Get().IsTweening(id); }
    static bool IsTweening(std::string_view id) { return TweenManager::Get().IsTweening(id); }
};

}  // namespace mx
