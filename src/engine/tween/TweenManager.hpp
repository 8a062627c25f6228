#pragma once
// Owns every running tween and advances them once per frame with the frame's game and
// real seconds. Kills and completes by id or by target reach tweens that are not inside
// a sequence. Dead tweens are dropped after the tick, so callbacks may kill or create
// tweens freely; a tween made during the tick first moves on the next one.
// Also the random source that shakes draw from (injectable for tests).

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.hpp"

namespace mx {

class TweenManager {
public:
    // The process's manager.
    static TweenManager& Get();

    // Takes ownership; the tween moves from the next Update on.
    template <class T>
    T& Add(std::shared_ptr<T> tween) {
        if (!hooked_) HookIntoFrames();
        T& ref = *tween;
        tweens_.push_back(std::move(tween));
        return ref;
    }

    // Once per frame: the app calls it after routines resume, before late updates.
    void Update(double scaled_dt, double unscaled_dt);

    // Each returns how many tweens it reached.
    int Kill(std::int64_t id, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int KillTarget(std::int64_t target_id, bool complete = false);
    int Complete(std::int64_t id, bool with_callbacks = true);
    int Complete(std::string_view id, bool with_callbacks = true);
    int CompleteTarget(std::int64_t target_id, bool with_callbacks = true);
    int KillAll(bool complete = false);

    bool IsTweening(std::int64_t id) const;
    bool IsTweening(std::string_view id) const;
    bool IsTweeningTarget(std::int64_t target_id) const;
    // Live tweens not inside a sequence.
    int ActiveCount() const;

    // Uniform in 0..1, for shakes.
    float RandomValue();
    void SetRandomSource(std::function<float()> uniform01);
    void Seed(std::uint32_t seed);

private:
    void HookIntoFrames();

    template <class Match, class Action>
    int ForEach(Match match, Action action);

    std::vector<std::shared_ptr<Tween>> tweens_;
    std::function<float()> random_;
    std::mt19937 engine_{20250101u};
    bool hooked_ = false;
};

}  // namespace mx
