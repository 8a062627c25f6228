#pragma once
// Owns every running tween and advances them once per frame with the frame's game and
// real seconds. Kills and completes by id or by target reach tweens that are not inside
// a sequence. Dead tweens are dropped after the tick, so callbacks may kill or create
// tweens freely; a tween made during the tick first moves on the next one.
// Shakes draw from the game's generator (mx::Random, fixed by --seed) unless given a source.

#include <cstdint>
#include <functional>
#include <memory>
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
        HookIntoFrames();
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
    // Kills every tween (kill callbacks run) and drops them now: for the end of an app run,
    // before its nodes go, so no tween outlives the world it animates.
    void Clear();

    bool IsTweening(std::int64_t id) const;
    bool IsTweening(std::string_view id) const;
    bool IsTweeningTarget(std::int64_t target_id) const;
    // Live tweens not inside a sequence.
    int ActiveCount() const;

    // Uniform in 0..1, for shakes.
    float RandomValue();
    // Replaces the generator for shakes; an empty function goes back to mx::Random.
    void SetRandomSource(std::function<float()> uniform01);

private:
    void HookIntoFrames();
    void Sweep();

    template <class Match, class Action>
    int ForEach(Match match, Action action);

    std::vector<std::shared_ptr<Tween>> tweens_;
    std::function<float()> random_;
    bool updating_ = false;
    std::uint64_t hook_generation_ = 0;  // the app hooks' generation it is hooked into
};

}  // namespace mx
