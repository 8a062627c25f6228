/*
 * Runs the clock behind the tween kinds: delay, loops, easing, callbacks and the end of a tween.
 * Advance adds a time step and calls GotoTime, which starts the tween after its delay, finds the
 * loop and the position in it, and passes that to the subclass through Render; a sequence calls
 * GotoTime on its members itself. Callbacks may kill or complete the tween in the middle of this,
 * so Dead is checked after firing, and a completion asked for meanwhile waits until the update is
 * over.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.hpp"

namespace mx {
namespace {

constexpr double kTimeEpsilon = 1e-7;

}  // namespace

// Marks a tween busy (and optionally callbacks quiet) for a scope, also when a callback throws.
struct Tween::BusyScope {
    BusyScope(Tween& t, bool quiet) : tween(t), quiet_(quiet) {
        tween.busy_ = true;
        // silence_ is one counter shared by all tweens, so quieting a sequence quiets its members
        // too. Counting instead of flagging lets silent scopes nest.
        if (quiet_) ++silence_;
    }
    ~BusyScope() {
        tween.busy_ = false;
        if (quiet_) --silence_;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    Tween& tween;
    bool quiet_;
};

Tween::Tween(double duration, Ease default_ease) : duration_(std::max(0.0, duration)), ease_(default_ease) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    // Eased prefers a function ease, so it must be dropped for the curve to count.
    ease_fn_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
    ease_fn_ = std::move(ease);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Negative counts are stored as -1, endless; 0 becomes 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loop_type_ = type;
    return *this;
}

Tween& Tween::SetId(std::int64_t id) {
    id_ = id;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(std::int64_t target_id, std::function<bool()> alive) {
    target_id_ = target_id;
    alive_ = std::move(alive);
    return *this;
}

Tween& Tween::SetRealTime(bool real_time) {
    real_time_ = real_time;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    time_scale_ = std::max(0.0f, scale);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}

Tween& Tween::From(bool relative) {
    if (started_) {
        log::Warning("[Tween] From() on a tween that has started is ignored");
        return *this;
    }
    CaptureFrom(relative);
    return *this;
}

// Fallback for tween kinds that do not override it: From then only warns and changes nothing.
void Tween::CaptureFrom(bool) {
    log::Warning("[Tween] this tween has no values to play from");
}

Tween& Tween::OnStart(Callback callback) {
    on_start_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
    on_update_ = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(Callback callback) {
    on_step_complete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(Callback callback) {
    on_complete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(Callback callback) {
    on_kill_ = std::move(callback);
    return *this;
}

void Tween::Pause() {
    // The clock of a member belongs to its sequence, so it cannot be paused alone.
    if (parent_) return;
    playing_ = false;
}

void Tween::Play() {
    if (parent_ || killed_) return;
    playing_ = true;
}

void Tween::Kill(bool complete) {
    if (parent_ || killed_) return;
    // An endless tween has no end to jump to, so it is killed where it stands.
    if (complete && loops_ >= 0) {
        Complete(true);  // ends in a kill, now or once its own update is over
        return;
    }
    MarkKilled();
}

void Tween::Complete(bool with_callbacks) {
    if (parent_ || killed_ || loops_ < 0) return;
    if (busy_) {
        // Asked from one of its own callbacks: finish that update first.
        pending_complete_ = true;
        // Repeated requests merge into one, which is quiet if any of them asked for quiet.
        pending_callbacks_ = pending_callbacks_ && with_callbacks;
        return;
    }
    {
        BusyScope busy(*this, !with_callbacks);
        GotoTime(Span());  // a gone target ends it just the same, without its complete callback
    }
    MarkKilled();
}

float Tween::Elapsed() const {
    return static_cast<float>(std::max(0.0, time_ - delay_));
}

float Tween::Eased(double position) const {
    // Without a length the tween counts as finished, which also avoids a division by zero.
    if (duration_ <= 0) return 1;
    const float t = static_cast<float>(std::clamp(position / duration_, 0.0, 1.0));
    if (ease_fn_) return ease_fn_(t);
    return EaseValue(ease_, t);
}

void Tween::Fire(const Callback& callback) const {
    if (callback && silence_ == 0) callback();
}

bool Tween::Dead() const {
    // The outermost sequence decides for all its members, so a member's callback that kills it
    // stops the member's update too.
    const Tween* t = this;
    while (t->parent_) t = t->parent_;
    return t->killed_;
}

double Tween::Span() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 1, duration 2 and 3 loops span 7 seconds.
    return delay_ + duration_ * loops_;
}

bool Tween::RenderLoop(std::int64_t loop, double in_loop) {
    // Loops count from 0 and a yoyo plays the odd ones backwards: 0.5 s into loop 1 of a 2 s tween
    // renders position 1.5.
    const bool backwards = loop_type_ == LoopType::Yoyo && loop % 2 == 1;
    return Render(backwards ? duration_ - in_loop : in_loop);
}

// Moves to an absolute time, delay included. False stands for a lost target; a tween killed by its
// own callback returns true, so callers check for that separately.
bool Tween::GotoTime(double time) {
    const double span = Span();
    // Frame steps summed in floating point land a hair short of the end; count that as there.
    if (span - time < kTimeEpsilon) time = span;
    time = std::clamp(time, 0.0, span);
    const double prev = time_;
    time_ = time;
    if (!started_) {
        if (time < delay_) return true;
        // Checked before Startup, which reads the starting value from the target.
        if (!TargetAlive()) return false;
        started_ = true;
        if (!captured_) {
            Startup();
            captured_ = true;
        }
        Fire(on_start_);
        if (Dead()) return true;
    }
    const double local = std::max(0.0, time - delay_);
    const double prev_local = std::max(0.0, prev - delay_);

    if (duration_ <= 0) {
        // Nothing to play: every loop ends at once (a yoyo with an even count is back at its start).
        const bool back = loop_type_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
        if (!Render(back ? 0 : duration_)) return false;
        Fire(on_update_);
        if (!finished_ && loops_ >= 0 && !Dead()) {
            finished_ = true;
            completed_loops_ = loops_;
            Fire(on_step_complete_);
            if (!Dead()) Fire(on_complete_);
        }
        return true;
    }

    const bool endless = loops_ < 0;
    auto split = [&](double t, std::int64_t& loop, double& in_loop) {
        // With a duration of 2, t = 5 is loop 2, one second in. The epsilon counts a time just
        // short of a boundary as the next loop.
        loop = static_cast<std::int64_t>(std::floor((t + kTimeEpsilon) / duration_));
        // At the very end of 3 such loops the division gives 3, one too many; staying in loop 2
        // puts the position at its full length.
        if (!endless && loop >= loops_) loop = loops_ - 1;
        in_loop = std::clamp(t - static_cast<double>(loop) * duration_, 0.0, duration_);
    };
    std::int64_t loop = 0, prev_loop = 0;
    double in_loop = 0, prev_in_loop = 0;
    split(local, loop, in_loop);
    split(prev_local, prev_loop, prev_in_loop);

    if (loop > prev_loop) {
        // Finish the loop being left, then count every loop crossed.
        if (!RenderLoop(prev_loop, duration_)) return false;
        // A huge step over an endless loop must not flood callbacks.
        const std::int64_t crossed = std::min<std::int64_t>(loop - prev_loop, 1000);
        for (std::int64_t i = 0; i < crossed; ++i) {
            completed_loops_ = static_cast<int>(std::min<std::int64_t>(prev_loop + i + 1, INT32_MAX));
            Fire(on_step_complete_);
            if (Dead()) return true;
        }
        // Sets the real count, which the capped walk above may not have reached.
        completed_loops_ = static_cast<int>(std::min<std::int64_t>(loop, INT32_MAX));
        // A restart goes back to its beginning before the new loop, while a yoyo carries on from
        // where it is.
        if (loop_type_ == LoopType::Restart) Rewind();
    } else if (loop < prev_loop) {
        // Played backwards by a parent: no callbacks on the way.
        completed_loops_ = static_cast<int>(loop);
        if (loop_type_ == LoopType::Restart) Rewind();
    }
    if (!RenderLoop(loop, in_loop)) return false;
    Fire(on_update_);
    if (Dead()) return true;

    const bool at_end = !endless && local >= duration_ * loops_;
    if (at_end && !finished_) {
        finished_ = true;
        completed_loops_ = loops_;
        Fire(on_step_complete_);
        if (!Dead()) Fire(on_complete_);
    } else if (!at_end) {
        // Moving back from the end clears the mark, so completion can fire again on the way
        // forwards.
        finished_ = false;
    }
    return true;
}

void Tween::Rewind() {
    if (started_) Render(0);
}

void Tween::RewindToStart() {
    time_ = 0;
    finished_ = false;
    completed_loops_ = 0;
    ++silence_;
    // Lifts the silence when the scope ends, also if rewinding throws.
    struct Loud {
        ~Loud() { --silence_; }
    } loud;
    Rewind();
}

void Tween::Advance(double dt) {
    bool ok = false;
    {
        BusyScope busy(*this, false);
        ok = GotoTime(time_ + dt);
    }
    if (killed_) return;
    if (!ok) {
        MarkKilled();  // target destroyed: no complete callback
        return;
    }
    // The scope above has closed and busy_ is false again, so Complete now runs instead of being
    // put off once more.
    RunPending();
    if (!killed_ && finished_) MarkKilled();
}

void Tween::RunPending() {
    if (!pending_complete_ || killed_) return;
    pending_complete_ = false;
    const bool with_callbacks = pending_callbacks_;
    // Back to the default, so that the next request is not quieted by this one.
    pending_callbacks_ = true;
    Complete(with_callbacks);
}

void Tween::MarkKilled() {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    KillMembers();
    // Moved out before the call, so a callback that sets a new on_kill_ does not destroy the
    // function being run. As killed_ is already set, a kill from inside it returns at once.
    Callback on_kill = std::move(on_kill_);
    on_kill_ = nullptr;
    if (on_kill) on_kill();
}

}  // namespace mx
