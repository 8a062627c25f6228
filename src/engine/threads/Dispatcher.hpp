#pragma once
// The one way work on other threads reaches game state: actions posted from any thread
// run on the main thread at the next pump (once per frame), in posting order; delayed
// actions run at the first pump whose game time has reached their due time. The App owns
// one and pumps it after input, so the lists exist for as long as the App and never need
// lazy creation off the main thread.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace mx {

class Dispatcher {
public:
    using Action = std::function<void()>;

    // Any thread. Runs at the next pump.
    void Post(Action action);
    // Any thread. At the next pump the action is filed as due `seconds` of game time
    // later, so the delay counts from that frame (a late post is not shortened).
    void PostDelayed(Action action, double seconds);

    // Main thread: the immediate batch taken at the start, then the delayed items due by
    // `game_time`. Each action's exception is caught and logged; the rest of the batch
    // still runs. Actions posted while pumping wait for the next pump.
    void Pump(double game_time);

    // Immediate actions not yet taken, and delayed items waiting (any thread).
    std::size_t PendingCount() const;
    std::size_t DelayedCount() const;
    // Drops everything waiting (shutdown); how many were dropped.
    std::size_t Clear();

private:
    struct Delayed {
        double time;
        Action action;
    };
    static void RunGuarded(Action& action);

    mutable std::mutex actions_mutex_;
    std::vector<Action> actions_;
    mutable std::mutex delayed_mutex_;
    std::vector<Delayed> delayed_;
    // Main thread only: the batches taken by the pump, kept to reuse their storage.
    std::vector<Action> current_actions_;
    std::vector<Delayed> current_delayed_;
    double filing_time_ = 0;  // game time of the pump running now (main thread only)
};

}  // namespace mx
