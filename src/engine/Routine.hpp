#pragma once
// A routine: a C++20 coroutine owned by a component and resumed by the frame loop
// after each wait. Waits: scaled seconds (WaitSeconds), real seconds (WaitRealSeconds),
// the next frame, the end of this frame, a condition (WaitUntil, optionally bounded),
// or another routine (co_await Child()). Move-only; destroying a routine that is not
// running, or cancelling one, destroys its frame so RAII guards in it release.
// Waits are values and may be reused: each co_await measures from its own start.
//
// Compiler caveat (GCC 12): inside a co_await expression, a temporary lambda that
// captures something with a destructor (a shared_ptr, a string, a std::function) or a
// brace-initialised aggregate temporary is destroyed twice. Name such a wait first:
//     const mx::WaitUntil ready([req] { return req->IsDone(); });
//     co_await ready;
// Lambdas capturing only references or pointers, and plain waits, are safe inline.
// Write routines as functions or member functions: a capturing lambda that is itself
// the coroutine keeps its captures in the lambda object, which is gone by the time
// the routine resumes.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace mx {

class Routine;

namespace detail {

struct RoutineState;

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

struct WaitPlan {
    WaitKind kind = WaitKind::None;
    double deadline = 0;          // game or real seconds, by kind
    std::function<bool()> until;  // WaitKind::Until
    double bound_deadline = -1;   // real seconds; negative: no bound
    std::string bound_text;       // logged when the bound ends the wait
};

// Parks the running chain of `state` on `plan`, resuming `h` when it is met.
// False when the coroutine runs outside the scheduler (then it is not suspended).
bool Park(RoutineState* state, std::coroutine_handle<> h, WaitPlan plan);
bool HasError(const RoutineState* state);
void SetError(RoutineState* state, std::exception_ptr error);

}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;  // shared by the whole chain of awaits
        std::coroutine_handle<> parent;         // the routine awaiting this one
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;
    };

    // Awaiting a routine runs it at once as a child; the awaiter goes on when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    ChildAwaiter operator co_await() const noexcept { return ChildAwaiter{handle_}; }

    // For the scheduler: takes the frame out of this object.
    Handle Release() noexcept {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started routine for StopRoutine; empty when nothing was started.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Seconds of scaled game time (follows the time scale; 0 waits until the next frame).
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    double Seconds() const { return seconds_; }

private:
    double seconds_;
};

// Seconds of real time (ignores the time scale).
class WaitRealSeconds {
public:
    explicit WaitRealSeconds(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    double Seconds() const { return seconds_; }

private:
    double seconds_;
};

// Resumes in the next frame's routine phase.
class NextFrame {
public:
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after this frame is drawn (the next frame's end when awaited there).
class EndOfFrame {
public:
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Polled once per frame until the condition holds; goes on at once when it already
// does. With a bound (real seconds, >= 0) the wait also ends when the bound passes,
// logging bound_text as a warning.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition, double bound_seconds = -1,
                       std::string bound_text = {})
        : condition_(std::move(condition)), bound_(bound_seconds), bound_text_(std::move(bound_text)) {}
    bool await_ready() const noexcept { return false; }  // the condition is tested in await_suspend
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::function<bool()> condition_;
    double bound_;
    std::string bound_text_;
};

// Anything a routine can co_await as a single wait (used by DelayDo-style helpers).
template <class W>
concept Awaitable = requires(W w, Routine::Handle h) {
    { w.await_ready() } -> std::convertible_to<bool>;
    w.await_suspend(h);
    w.await_resume();
};

}  // namespace mx
