#pragma once
// Handlers of one event, called in the order they were added. Add gives a ListenerHandle
// that owns the registration. During Invoke a handler removed before its turn is skipped,
// and one added waits for the next Invoke; the list itself may be destroyed by a handler.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/ListenerHandle.hpp"

template <class... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    HandlerList() : state_(std::make_shared<State>()) {}
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // An empty handler is not registered (the handle is empty).
    [[nodiscard]] ListenerHandle Add(Handler handler) {
        if (!handler) return {};
        const std::uint64_t id = ++state_->next_id;
        state_->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), false}));
        return ListenerHandle([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock()) Remove(*state, id);
        });
    }

    void Invoke(Args... args) {
        // Held for the whole call: a handler may destroy this list.
        const std::shared_ptr<State> state = state_;
        const std::size_t count = state->entries.size();  // later additions wait
        ++state->depth;
        struct Leave {
            State& s;
            ~Leave() {
                if (--s.depth == 0 && s.dirty) Sweep(s);
            }
        } leave{*state};
        for (std::size_t i = 0; i < count && i < state->entries.size(); ++i) {
            // A copy keeps the handler alive while it runs, even if it removes itself.
            const std::shared_ptr<Entry> entry = state->entries[i];
            if (!entry->removed) entry->handler(args...);
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : state_->entries) n += e->removed ? 0 : 1;
        return n;
    }
    // Removes every handler; their handles become no-ops.
    void Clear() {
        for (auto& e : state_->entries) e->removed = true;
        state_->dirty = true;
        if (state_->depth == 0) Sweep(*state_);
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
        bool removed;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t next_id = 0;
        int depth = 0;  // Invoke calls in progress
        bool dirty = false;
    };

    static void Remove(State& s, std::uint64_t id) {
        for (auto& e : s.entries) {
            if (e->id == id && !e->removed) {
                e->removed = true;
                s.dirty = true;
                break;
            }
        }
        if (s.depth == 0) Sweep(s);
    }
    static void Sweep(State& s) {
        std::erase_if(s.entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
        s.dirty = false;
    }

    std::shared_ptr<State> state_;
};
