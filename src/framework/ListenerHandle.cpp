#include "framework/ListenerHandle.hpp"

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& o) noexcept {
    if (this != &o) {
        Reset();
        unregister_ = std::move(o.unregister_);
        o.unregister_ = nullptr;
    }
    return *this;
}

void ListenerHandle::Reset() {
    // Cleared before the call: the removal may destroy the owner of this handle.
    auto unregister = std::move(unregister_);
    unregister_ = nullptr;
    if (unregister) unregister();
}
