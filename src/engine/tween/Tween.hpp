#pragma once
// One animation owned by the TweenManager: a duration in seconds, an optional delay,
// loops, an ease, callbacks and ids. Make one through Tweens, configure it at once by
// reference, and keep a TweenHandle to reach it later (the handle empties when it ends).
// Advancing the clock (GotoTime) is kept apart from showing a position (Render), so a
// Sequence can place its members anywhere on its own timeline. Killing only marks; the
// manager drops dead tweens after its tick.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/tween/Ease.hpp"

namespace mx {

enum class LoopType { Restart, Yoyo };

// No id, an int (instance ids) or a text ("______effect_{0}").
using TweenId = std::variant<std::monostate, std::int64_t, std::string>;

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings; meant for before the tween starts.
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction ease);
    Tween& SetDelay(float seconds);
    // loops < 0 runs for ever; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(std::int64_t id);
    Tween& SetId(std::string id);
    // The object the tween animates, by instance id; `alive` says whether it still exists.
    Tween& SetTarget(std::int64_t target_id, std::function<bool()> alive = {});
    // Real (unscaled) time instead of game time.
    Tween& SetRealTime(bool real_time = true);
    // A speed factor of this tween's own (1 normal).
    Tween& SetTimeScale(float scale);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Plays from the given end value to the current one; shown at once.
    Tween& From(bool relative = false);

    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnStepComplete(Callback callback);  // after each loop
    Tween& OnComplete(Callback callback);
    // Runs once however the tween ends: completed, killed, or its target destroyed.
    Tween& OnKill(Callback callback);

    // Control of a tween that is not inside a sequence (one inside moves with it).
    void Pause();
    void Play();
    // Ends the tween; with complete, it first jumps to its end with callbacks.
    void Kill(bool complete = false);
    // Jumps to the end and ends the tween; endless loops have no end and are left alone.
    void Complete(bool with_callbacks = true);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_; }
    bool IsComplete() const { return finished_; }
    bool IsNested() const { return parent_ != nullptr; }
    // One loop, delay excluded.
    float Duration() const { return static_cast<float>(duration_); }
    // Seconds played since the start, delay excluded.
    float Elapsed() const;
    int CompletedLoops() const { return completed_loops_; }
    int Loops() const { return loops_; }
    const TweenId& Id() const { return id_; }
    std::int64_t TargetId() const { return target_id_; }
    bool RealTime() const { return real_time_; }
    float TimeScale() const { return time_scale_; }

protected:
    Tween(double duration, Ease default_ease);

    // Captures start values when the tween first starts (after its delay).
    virtual void Startup() {}
    // Shows the state at `position` seconds (0..duration) into the current loop;
    // false when the target has gone.
    virtual bool Render(double position) = 0;
    // Back to the start of a loop, shown (sequences rewind their members instead).
    virtual void Rewind();
    // The typed part of From(); a tween without values warns.
    virtual void CaptureFrom(bool relative);
    // A sequence passes its end on to its members, so their kill callbacks run too.
    virtual void KillMembers() {}
    // Whether the target (if any) still exists.
    bool TargetAlive() const { return !alive_ || alive_(); }
    // Eased progress 0..1 at a position.
    float Eased(double position) const;
    bool Started() const { return started_; }
    bool EaseIsLinear() const { return !ease_fn_ && ease_ == Ease::Linear; }
    // Callbacks are quiet while something completes without callbacks.
    static bool Silenced() { return silence_ > 0; }
    void Fire(const Callback& callback) const;
    // True once this tween (or the sequence holding it) has been killed.
    bool Dead() const;

    double duration_ = 0;
    bool relative_ = false;
    bool captured_ = false;  // start values taken (at startup, or early by From)

private:
    friend class Sequence;
    friend class TweenManager;
    struct BusyScope;

    double Span() const;  // delay plus all loops; infinite for endless loops
    bool GotoTime(double time);
    bool RenderLoop(std::int64_t loop, double in_loop);
    void RewindToStart();
    void Advance(double dt);
    void MarkKilled();
    void RunPending();

    Ease ease_;
    EaseFunction ease_fn_;
    double delay_ = 0;
    int loops_ = 1;
    LoopType loop_type_ = LoopType::Restart;
    TweenId id_;
    std::int64_t target_id_ = 0;
    std::function<bool()> alive_;
    bool real_time_ = false;
    float time_scale_ = 1;

    Callback on_start_, on_update_, on_step_complete_, on_complete_, on_kill_;

    double time_ = 0;  // since placement, delay included
    int completed_loops_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool playing_ = true;
    bool killed_ = false;
    bool busy_ = false;  // inside its own update or complete: requests wait
    bool pending_complete_ = false;
    bool pending_callbacks_ = true;
    Tween* parent_ = nullptr;

    static inline int silence_ = 0;
};

}  // namespace mx
