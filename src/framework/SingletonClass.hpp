#pragma once
// Base of a plain service object with one lazily made instance: T derives from
// SingletonClass<T>, is default-constructible (a private constructor befriends
// SingletonClass<T>) and names itself with
// `static constexpr std::string_view TypeName`. The instance lives until the process ends
// (or a test drops it). Create it on the main thread; reads after that take no lock.

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

template <class T>
concept HasSingletonTypeName = requires {
    { T::TypeName } -> std::convertible_to<std::string_view>;
};

// One lazily made instance, shared by the singleton bases: made under a lock on first
// use (tested again inside it, so a caller that waited never makes a second one), then
// read without locking.
template <class T>
class LazyInstance {
public:
    template <class Make>
    T& Get(Make&& make) {
        if (T* p = ptr_.load(std::memory_order_acquire)) return *p;
        std::lock_guard lock(mutex_);
        if (T* p = ptr_.load(std::memory_order_relaxed)) return *p;
        instance_ = make();
        ptr_.store(instance_.get(), std::memory_order_release);
        return *instance_;
    }
    bool Has() const { return ptr_.load(std::memory_order_acquire) != nullptr; }
    // Drops the instance (a test standing for a restart). No reference to it may be held.
    void Reset() {
        std::lock_guard lock(mutex_);
        ptr_.store(nullptr, std::memory_order_release);
        instance_.reset();
    }

private:
    std::unique_ptr<T> instance_;
    std::atomic<T*> ptr_{nullptr};
    std::mutex mutex_;
};

template <class T>
class SingletonClass {
public:
    static T& Get() {
        static_assert(HasSingletonTypeName<T>, "T needs static constexpr std::string_view TypeName");
        return _instance.Get([] { return std::unique_ptr<T>(new T()); });
    }

    static bool HasInstance() { return _instance.Has(); }
    static void ResetForTests() { _instance.Reset(); }

protected:
    SingletonClass() = default;

private:
    static inline LazyInstance<T> _instance;
};
