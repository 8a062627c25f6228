/*
 * Runs coroutines that pause for a frame, a time or a condition. Start lists a state and runs the
 * body at once; each wait builds a WaitPlan, and Park stores it with the handle to resume.
 * ResumeFrame and ResumeEndOfFrame walk the shared list and pass the states that are due to
 * Resume, which finishes a routine that ended, threw or was cancelled. An awaited child shares its
 * parent's state, so a started routine has one list entry however deep it nests.
 */
#include "engine/Routine.hpp"

#include <algorithm>
#include <utility>

#include "engine/Component.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/RoutineScheduler.hpp"
#include "engine/Time.hpp"

namespace mx {
namespace detail {
namespace {

WaitPlan Plan(WaitKind kind, double deadline = 0) {
    WaitPlan plan;
    plan.kind = kind;
    plan.deadline = deadline;
    return plan;
}

// Frame sums of a fixed step land a hair under round numbers; waits allow for it.
constexpr double kEpsilon = 1e-9;

struct SchedulerData {
    std::vector<std::shared_ptr<RoutineState>> all;
    std::uint64_t next_id = 0;
    std::uint64_t end_serial = 0;  // counts end-of-frame phases
    int walking = 0;
};

SchedulerData& S() {
    static SchedulerData data;
    return data;
}

std::string OwnerPath(const RoutineState& s) {
    return s.owner && s.owner->node() ? s.owner->node()->Path() : std::string("?");
}

void Compact() {
    auto& s = S();
    // A walk goes through the list by index, and erasing would shift entries under it. Finished
    // states therefore stay listed until the outermost walk has ended.
    if (s.walking > 0) return;
    std::erase_if(s.all, [](const auto& p) { return p->done; });
}

}  // namespace

bool Park(RoutineState* state, std::coroutine_handle<> h, WaitPlan plan) {
    if (!state) {
        log::Error("[Routine] a wait was awaited outside a started routine; it does not wait");
        // False from await_suspend makes the coroutine carry on at once.
        return false;
    }
    RoutineScheduler::Park(*state, h, std::move(plan));
    return true;
}

bool HasError(const RoutineState* state) {
    return state && state->error;
}

void SetError(RoutineState* state, std::exception_ptr error) {
    // The first exception is kept; a later one does not replace it.
    if (state && !state->error) state->error = std::move(error);
}

void RoutineScheduler::Park(RoutineState& state, std::coroutine_handle<> h, WaitPlan plan) {
    state.resume = h;
    state.wait = std::move(plan);
    // These two marks keep a routine from running twice in one pass: parked in frame 7, it is
    // passed over while the frame is 7 and can run from frame 8.
    state.parked_frame = Time::FrameCount();
    state.parked_serial = S().end_serial;
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Component* owner, Routine routine) {
    auto& s = S();
    auto state = std::make_shared<RoutineState>();
    state->id = ++s.next_id;
    state->owner = owner;
    state->root = routine.Release();
    // Must be set before the body runs, since every wait finds its state through the promise.
    state->root.promise().state = state.get();
    state->resume = state->root;
    // Listed before the first resume, so a Clear called from inside the body finds it. The local
    // pointer keeps the state alive if the list is emptied.
    s.all.push_back(state);
    Resume(*state);
    return state;
}

void RoutineScheduler::Resume(RoutineState& state) {
    // Taken out and cleared first, so that a handle found here after the resume means the body has
    // parked again.
    auto h = state.resume;
    state.resume = {};
    state.wait = {};
    state.running = true;
    h.resume();
    state.running = false;
    if (state.error) {
        try {
            std::rethrow_exception(state.error);
        } catch (const std::exception& e) {
            log::Errorf("[Routine] a routine of {} ended with an exception: {}", OwnerPath(state), e.what());
        } catch (...) {
            log::Errorf("[Routine] a routine of {} ended with an unknown exception", OwnerPath(state));
        }
        Finish(state);
    } else if (state.done || state.root.done() || !state.resume) {
        // Cancelled from inside, ended, or suspended on something we don't schedule.
        Finish(state);
    }
}

void RoutineScheduler::Finish(RoutineState& state) {
    // Marked done, with root emptied before the destroy, so a destructor in the frame that cancels
    // this same routine finds nothing left to do.
    state.done = true;
    state.owner = nullptr;
    state.resume = {};
    state.wait = {};
    if (auto root = std::exchange(state.root, {})) root.destroy();
}

void RoutineScheduler::Cancel(RoutineState& state) {
    if (state.done) return;
    if (state.running) {
        // The routine cancels itself (or its owner goes away inside its body): the frame
        // is destroyed as soon as it suspends.
        state.done = true;
        state.owner = nullptr;
        return;
    }
    Finish(state);
}

void RoutineScheduler::ResumeFrame() {
    auto& s = S();
    ++s.walking;
    const auto frame = Time::FrameCount();
    // The list may be emptied under us (a teardown from inside a routine): bound by its size.
    for (std::size_t i = 0, n = s.all.size(); i < n && i < s.all.size(); ++i) {
        // Routines started during the walk lie beyond n and are not visited until the next one.
        RoutineState* st = s.all[i].get();
        if (st->done || !st->resume || st->parked_frame >= frame) continue;
        if (st->owner && st->owner->IsPendingDestroy()) continue;
        bool ready = false;
        switch (st->wait.kind) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                // Ten steps of 0.1 add up to 0.9999999999999999, so without the allowance a
                // one-second wait could end a frame late.
                ready = Time::GameTime() + kEpsilon >= st->wait.deadline;
                break;
            case WaitKind::RealSeconds:
                ready = Time::RealtimeSinceStartup() + kEpsilon >= st->wait.deadline;
                break;
            case WaitKind::Until:
                try {
                    ready = !st->wait.until || st->wait.until();
                } catch (...) {
                    // The exception is not thrown into the body: the frame is destroyed where it
                    // waits.
                    st->error = std::current_exception();
                    log::Errorf("[Routine] the wait condition of a routine of {} threw; the routine ends",
                                OwnerPath(*st));
                    Finish(*st);
                    continue;
                }
                // Reached only when the condition is still false, so a condition met in the same
                // frame wins over the bound. A negative deadline means no bound, and running out
                // resumes the body just as success does.
                if (!ready && st->wait.bound_deadline >= 0 &&
                    Time::RealtimeSinceStartup() + kEpsilon >= st->wait.bound_deadline) {
                    log::Warning(st->wait.bound_text.empty()
                                     ? "[Routine] a bounded wait of " + OwnerPath(*st) + " ran out"
                                     : st->wait.bound_text);
                    ready = true;
                }
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                break;
        }
        if (ready) {
            auto keep = s.all[i];  // alive through the resume, whatever it cancels
            Resume(*keep);
        }
    }
    --s.walking;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    auto& s = S();
    ++s.walking;
    // Raised before the walk: a routine parked at 4 runs when this becomes 5, and if it waits
    // again it stores 5 and is left for 6.
    const auto serial = ++s.end_serial;
    for (std::size_t i = 0, n = s.all.size(); i < n && i < s.all.size(); ++i) {
        RoutineState* st = s.all[i].get();
        if (st->done || !st->resume || st->wait.kind != WaitKind::EndOfFrame || st->parked_serial >= serial)
            continue;
        if (st->owner && st->owner->IsPendingDestroy()) continue;
        auto keep = s.all[i];
        Resume(*keep);
    }
    --s.walking;
    Compact();
}

std::size_t RoutineScheduler::Count() {
    // Finished states can linger until Compact, so the list's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(S().all.begin(), S().all.end(), [](const auto& p) { return !p->done; }));
}

void RoutineScheduler::Clear() {
    // Moved out first, so destructors run by Cancel can start or cancel routines without changing
    // the list being looped over.
    auto all = std::move(S().all);
    S().all.clear();
    for (auto& st : all) Cancel(*st);
}

}  // namespace detail

// --- Routine -------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    detail::SetError(state, std::current_exception());
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A child that ended normally passes control to its parent. After an error the parent is not
    // resumed: control returns to Resume, which logs the exception and ends the whole routine.
    if (p.parent && !detail::HasError(p.state)) return p.parent;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    // A state already set means the child was started or awaited before. Returning the parent
    // resumes it at once, without running the child.
    if (cp.state || !parent.promise().state) {
        log::Error(
            "[Routine] a routine was awaited that runs elsewhere or outside a started routine; not waiting");
        return parent;
    }
    cp.parent = parent;
    // With the state shared, a wait inside the child parks the whole routine at the child's
    // handle.
    cp.state = parent.promise().state;
    return child;  // runs it now; its final suspend hands control back to the parent
}

// --- Waits -----------------------------------------------------------------------

bool WaitSeconds::await_suspend(Routine::Handle h) const {
    // The deadline is absolute: at game time 10, a wait of 2.5 is due at 12.5. Even a wait of 0
    // takes until a later frame, because of the parked_frame test in ResumeFrame.
    return detail::Park(h.promise().state, h,
                        detail::Plan(detail::WaitKind::GameSeconds, Time::GameTime() + seconds_));
}

bool WaitRealSeconds::await_suspend(Routine::Handle h) const {
    return detail::Park(h.promise().state, h,
                        detail::Plan(detail::WaitKind::RealSeconds, Time::RealtimeSinceStartup() + seconds_));
}

bool NextFrame::await_suspend(Routine::Handle h) const {
    return detail::Park(h.promise().state, h, detail::Plan(detail::WaitKind::NextFrame));
}

bool EndOfFrame::await_suspend(Routine::Handle h) const {
    return detail::Park(h.promise().state, h, detail::Plan(detail::WaitKind::EndOfFrame));
}

bool WaitUntil::await_suspend(Routine::Handle h) const {
    if (!condition_ || condition_()) return false;  // already holds: go on without a frame's wait
    detail::WaitPlan plan = detail::Plan(detail::WaitKind::Until);
    plan.until = condition_;
    if (bound_ >= 0) {
        // Counted in real time from the moment of the await, not in game time.
        plan.bound_deadline = Time::RealtimeSinceStartup() + bound_;
        plan.bound_text = bound_text_;
    }
    return detail::Park(h.promise().state, h, std::move(plan));
}

}  // namespace mx
