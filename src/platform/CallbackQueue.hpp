#pragma once
// Where the stand-in services leave their answers: actions due after a delay in real
// seconds, run on the main thread by Pump(). A real phone service answers later and on
// its own schedule; the stand-ins do the same through this queue, so no caller is ever
// called back from inside its own request. The app pumps it once per frame.

#include <cstddef>
#include <functional>

namespace mx::platform {

class CallbackQueue {
public:
    // Thread-safe. delay_seconds <= 0 runs at the next pump.
    static void Post(double delay_seconds, std::function<void()> action);
    // Runs every action that is due, in due order (ties in posting order). Actions
    // posted while pumping wait for the next pump, so a chain of answers takes frames.
    static void Pump();
    static std::size_t PendingCount();
    // Drops everything pending (a test standing for a new process).
    static void Clear();
    // Pumps once per frame from the app's frame loop from now on (idempotent; an app's
    // shutdown drops its hooks, so the services call it again whenever they are asked for).
    // Main thread.
    static void AttachToFrameLoop();
};

}  // namespace mx::platform
