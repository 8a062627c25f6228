/*
 * Holds the list of top-level tweens and moves them once per frame through a hook that the first
 * added tween registers. Update walks the list by index, advances each live tween and leaves
 * removal to Sweep at the end. The kill and complete calls go through ForEach, which picks tweens
 * by id or target and lets the tween act on itself. Killed tweens and those inside a sequence may
 * stay listed until the next sweep, so lookups filter them out.
 */
#include "engine/tween/TweenManager.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"

namespace mx {
namespace {

// Matches only when the id holds an integer: get_if gives null for a text or unset id, so the text
// "5" never equals 5.
bool IdIs(const TweenId& id, std::int64_t value) {
    const auto* v = std::get_if<std::int64_t>(&id);
    return v && *v == value;
}

bool IdIs(const TweenId& id, std::string_view value) {
    const auto* v = std::get_if<std::string>(&id);
    return v && *v == value;
}

}  // namespace

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

void TweenManager::HookIntoFrames() {
    // Registered on first use, so a program without tweens pays nothing; again for each
    // app, whose shutdown drops the hooks.
    if (hook_generation_ == App::HookGeneration()) return;
    hook_generation_ = App::HookGeneration();
    App::AddFrameHook(FramePhase::AfterRoutines,
                      [this] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

void TweenManager::Update(double scaled_dt, double unscaled_dt) {
    // Tweens added by callbacks land past `count` and wait for the next tick.
    updating_ = true;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The vector holds pointers, so a callback that adds tweens may reallocate it while the
        // tween itself stays where it is.
        Tween* t = tweens_[i].get();
        // A tween inside a sequence is skipped because its parent moves it; advancing it here too
        // would move it twice.
        if (t->killed_ || t->parent_ || !t->playing_) continue;
        if (!t->TargetAlive()) {
            t->MarkKilled();  // target destroyed: stops without its complete callback
            continue;
        }
        try {
            // With 0.016 real seconds and a factor of 2, a real-time tween advances 0.032,
            // whatever the game time is doing.
            t->Advance((t->real_time_ ? unscaled_dt : scaled_dt) * t->time_scale_);
        } catch (const std::exception& e) {
            // One faulty callback ends its own tween; the others keep moving.
            log::Errorf("[Tween] a tween callback threw, tween killed: {}", e.what());
            t->MarkKilled();
        } catch (...) {
            log::Error("[Tween] a tween callback threw, tween killed");
            t->MarkKilled();
        }
    }
    updating_ = false;
    Sweep();
}

void TweenManager::Sweep() {
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->killed_ || t->parent_; });
}

void TweenManager::Clear() {
    KillAll();
    // During Update the list must keep its length, since the loop runs to a count taken
    // beforehand; Update sweeps when it finishes.
    if (!updating_) Sweep();
}

template <class Match, class Action>
int TweenManager::ForEach(Match match, Action action) {
    int n = 0;
    // By index: an action's callbacks may add tweens.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        // Checked afresh at each index, so a tween killed by an earlier action's callback is
        // neither acted on nor counted.
        if (t->killed_ || t->parent_ || !match(*t)) continue;
        // Counts matches, whatever the action then does to the tween.
        ++n;
        action(*t);
    }
    return n;
}

int TweenManager::Kill(std::int64_t id, bool complete) {
    return ForEach([&](const Tween& t) { return IdIs(t.id_, id); }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return ForEach([&](const Tween& t) { return IdIs(t.id_, id); }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::KillTarget(std::int64_t target_id, bool complete) {
    // Zero is the default for tweens without a target, so letting it through would match all of
    // those.
    if (target_id == 0) return 0;
    return ForEach([&](const Tween& t) { return t.target_id_ == target_id; },
                   [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::Complete(std::int64_t id, bool with_callbacks) {
    return ForEach([&](const Tween& t) { return IdIs(t.id_, id); },
                   [&](Tween& t) { t.Complete(with_callbacks); });
}

int TweenManager::Complete(std::string_view id, bool with_callbacks) {
    return ForEach([&](const Tween& t) { return IdIs(t.id_, id); },
                   [&](Tween& t) { t.Complete(with_callbacks); });
}

int TweenManager::CompleteTarget(std::int64_t target_id, bool with_callbacks) {
    if (target_id == 0) return 0;
    return ForEach([&](const Tween& t) { return t.target_id_ == target_id; },
                   [&](Tween& t) { t.Complete(with_callbacks); });
}

int TweenManager::KillAll(bool complete) {
    return ForEach([](const Tween&) { return true; }, [&](Tween& t) { t.Kill(complete); });
}

bool TweenManager::IsTweening(std::int64_t id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->killed_ && !t->parent_ && IdIs(t->id_, id); });
}

bool TweenManager::IsTweening(std::string_view id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->killed_ && !t->parent_ && IdIs(t->id_, id); });
}

bool TweenManager::IsTweeningTarget(std::int64_t target_id) const {
    return target_id != 0 && std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
               return !t->killed_ && !t->parent_ && t->target_id_ == target_id;
           });
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const auto& t) { return !t->killed_ && !t->parent_; }));
}

float TweenManager::RandomValue() {
    // The clamp also bounds a custom source: a draw of 1.3 becomes 1.
    return std::clamp(random_ ? random_() : Random::Value(), 0.0f, 1.0f);
}

void TweenManager::SetRandomSource(std::function<float()> uniform01) {
    random_ = std::move(uniform01);
}

}  // namespace mx
