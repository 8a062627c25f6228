/*
 * Collects actions under a lock and runs them from Pump, first the immediate batch and then the
 * delayed items that are due. Each list has its own mutex, released before any action runs, so an
 * action may post again without deadlock.
 */
#include "engine/threads/Dispatcher.hpp"

#include <exception>
#include <utility>

#include "engine/Log.hpp"

namespace mx {

void Dispatcher::Post(Action action) {
    if (!action) return;
    std::lock_guard lock(actions_mutex_);
    actions_.push_back(std::move(action));
}

void Dispatcher::PostDelayed(Action action, double seconds) {
    if (!action) return;
    // The filing itself runs on the main thread, where game time is read.
    Post([this, seconds, action = std::move(action)]() mutable {
        // Filed during a pump: the current game time is that pump's.
        std::lock_guard lock(delayed_mutex_);
        // A delay of 2 posted before a pump at game time 10 is filed as due at 12. A delay of 0 is
        // due at once and runs in the second half of the same pump.
        delayed_.push_back({filing_time_ + seconds, std::move(action)});
    });
}

void Dispatcher::RunGuarded(Action& action) {
    try {
        action();
    } catch (const std::exception& e) {
        log::Errorf("[Dispatcher] an action failed: {}", e.what());
    } catch (...) {
        log::Error("[Dispatcher] an action failed with an unknown exception");
    }
}

void Dispatcher::Pump(double game_time) {
    filing_time_ = game_time;
    current_actions_.clear();
    {
        std::lock_guard lock(actions_mutex_);
        // Swapping empties the shared list in one short step and hands it the old batch's storage.
        current_actions_.swap(actions_);
    }
    for (auto& action : current_actions_) RunGuarded(action);
    current_actions_.clear();

    current_delayed_.clear();
    {
        std::lock_guard lock(delayed_mutex_);
        std::size_t kept = 0;
        for (auto& item : delayed_) {
            // Due items run in the order they were filed, not by due time; the others move
            // forward, keeping their order.
            if (item.time <= game_time)
                current_delayed_.push_back(std::move(item));
            else
                delayed_[kept++] = std::move(item);
        }
        delayed_.resize(kept);
    }
    for (auto& item : current_delayed_) RunGuarded(item.action);
    current_delayed_.clear();
}

// Includes delayed actions not yet filed, which wait here until the next pump.
std::size_t Dispatcher::PendingCount() const {
    std::lock_guard lock(actions_mutex_);
    return actions_.size();
}

std::size_t Dispatcher::DelayedCount() const {
    std::lock_guard lock(delayed_mutex_);
    return delayed_.size();
}

std::size_t Dispatcher::Clear() {
    std::size_t dropped = 0;
    {
        std::lock_guard lock(actions_mutex_);
        dropped += actions_.size();
        actions_.clear();
    }
    std::lock_guard lock(delayed_mutex_);
    dropped += delayed_.size();
    delayed_.clear();
    return dropped;
}

}  // namespace mx
