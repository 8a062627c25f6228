#pragma once
// A handle to a node or component that does not keep it alive: Get() gives the
// target until it is destroyed, then nullptr, so late callbacks, routines and timers
// that hold one simply do nothing. Copyable; main thread only.

#include <concepts>
#include <memory>

#include "engine/Object.hpp"

namespace mx {

template <class T>
class Weak {
public:
    Weak() = default;
    // Implicit on purpose, as a pointer converts.
    Weak(T* target) : target_(target) {
        static_assert(std::derived_from<T, Object>, "Weak watches nodes and components");
        if (target_) life_ = static_cast<const Object*>(target_)->LifeToken();
    }
    template <class U>
    requires std::convertible_to<U*, T*> Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    void Reset() {
        target_ = nullptr;
        life_.reset();
    }
    // Same target, whether alive or not.
    bool operator==(const Weak& o) const { return target_ == o.target_; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* target_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace mx
