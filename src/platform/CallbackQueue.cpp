/*
 * Holds actions until their due time and runs them from the frame loop, not inside the call that
 * posts them. Post stamps an action with a due time and a running number; Pump takes out what is
 * due and runs it in that order. One mutex guards the shared list and is released before actions
 * run.
 */
#include "platform/CallbackQueue.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"

namespace mx::platform {

namespace {

struct Entry {
    double due = 0;
    std::uint64_t order = 0;
    std::function<void()> action;
};

struct State {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t next_order = 0;
    std::uint64_t hook_generation = 0;  // the app hooks' generation it attached in
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void CallbackQueue::Post(double delay_seconds, std::function<void()> action) {
    if (!action) return;
    // A negative delay counts as zero.
    const double due = Time::RealtimeSinceStartup() + (delay_seconds > 0 ? delay_seconds : 0);
    std::lock_guard lock(S().mutex);
    S().entries.push_back(Entry{due, S().next_order++, std::move(action)});
}

void CallbackQueue::Pump() {
    const double now = Time::RealtimeSinceStartup();
    std::vector<Entry> due;
    {
        std::lock_guard lock(S().mutex);
        auto& entries = S().entries;
        for (std::size_t i = 0; i < entries.size();) {
            if (entries[i].due <= now) {
                due.push_back(std::move(entries[i]));
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // Due time comes before posting order: posted at 10.0 with delay 0.5, then at 10.2 with delay
    // 0.1, the second (10.3) runs first.
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    // With the lock free, an action may call Post; its entry waits for a later Pump, even at zero
    // delay. Clear called here does not stop the rest of this batch.
    for (auto& e : due) {
        // A stand-in answer that throws must not take the frame loop down with it.
        try {
            e.action();
        } catch (const std::exception& ex) {
            log::Errorf("[Platform] a service answer failed: {}", ex.what());
        }
    }
}

std::size_t CallbackQueue::PendingCount() {
    std::lock_guard lock(S().mutex);
    return S().entries.size();
}

void CallbackQueue::Clear() {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(S().mutex);
        dropped.swap(S().entries);
    }
    // Destroyed outside the lock: an action's captures may post again.
}

void CallbackQueue::AttachToFrameLoop() {
    {
        std::lock_guard lock(S().mutex);
        // Repeat calls within one hook generation add no second hook; a changed generation
        // attaches again.
        if (S().hook_generation == App::HookGeneration()) return;
        S().hook_generation = App::HookGeneration();
    }
    App::AddFrameHook(FramePhase::AfterInput, [] { Pump(); });
}

}  // namespace mx::platform
