#pragma once
// Engine-internal: every started routine, parked on its current wait, and the two
// resume phases of the frame. A routine's state is shared by the scheduler and its
// owning component; cancelling destroys the coroutine frame at once, or right after
// it suspends when the cancel comes from inside the routine itself.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Routine.hpp"

namespace mx {
class Component;
}

namespace mx::detail {

struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> resume;  // the innermost parked coroutine
    WaitPlan wait;
    std::int64_t parked_frame = 0;
    std::uint64_t parked_serial = 0;
    bool running = false;
    bool done = false;
    std::exception_ptr error;
};

class RoutineScheduler {
public:
    // Runs the routine up to its first wait; the state is done when it already ended.
    static std::shared_ptr<RoutineState> Start(Component* owner, Routine routine);
    static void Cancel(RoutineState& state);
    // The frame's routine phase: time, frame and condition waits.
    static void ResumeFrame();
    // After drawing: end-of-frame waits.
    static void ResumeEndOfFrame();
    // Parked routines.
    static std::size_t Count();
    // Cancels everything (app teardown).
    static void Clear();

    static void Park(RoutineState& state, std::coroutine_handle<> h, WaitPlan plan);

private:
    static void Resume(RoutineState& state);
    static void Finish(RoutineState& state);
};

}  // namespace mx::detail
