#pragma once
// Ownership of one registered handler: while the handle lives the handler stays
// registered; destroying or resetting the handle removes it, so a subscriber that holds
// its handle as a member is never called after it is gone. Move-only. Safe to outlive
// what it registered with (the removal then does nothing). Main thread only.

#include <functional>

class ListenerHandle {
public:
    ListenerHandle() = default;
    explicit ListenerHandle(std::function<void()> unregister) : unregister_(std::move(unregister)) {}
    ~ListenerHandle() { Reset(); }
    ListenerHandle(ListenerHandle&& o) noexcept : unregister_(std::move(o.unregister_)) {
        o.unregister_ = nullptr;
    }
    ListenerHandle& operator=(ListenerHandle&& o) noexcept;
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;

    // Removes the handler now (nothing when already removed or empty).
    void Reset();
    // Holds a registration that has not been reset.
    explicit operator bool() const { return static_cast<bool>(unregister_); }

private:
    std::function<void()> unregister_;
};
