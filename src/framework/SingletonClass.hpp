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

template <class T>
class SingletonClass {
public:
    static T& Get() {
        static_assert(HasSingletonTypeName<T>, "T needs static constexpr std::string_view TypeName");
        if (T* p = instance_ptr_.load(std::memory_order_acquire)) return *p;
        std::lock_guard lock(create_mutex_);
        // Tested again inside the lock: a second caller that waited must not make a second T.
        if (T* p = instance_ptr_.load(std::memory_order_relaxed)) return *p;
        _instance.reset(new T());
        instance_ptr_.store(_instance.get(), std::memory_order_release);
        return *_instance;
    }

    static bool HasInstance() { return instance_ptr_.load(std::memory_order_acquire) != nullptr; }

    // Drops the instance (a test standing for a restart). No reference to it may be held.
    static void ResetForTests() {
        std::lock_guard lock(create_mutex_);
        instance_ptr_.store(nullptr, std::memory_order_release);
        _instance.reset();
    }

protected:
    SingletonClass() = default;

private:
    static inline std::unique_ptr<T> _instance;
    static inline std::atomic<T*> instance_ptr_{nullptr};
    static inline std::mutex create_mutex_;
};
