#pragma once
// Base of a long-lived service component with one instance: T derives from
// SingletonBehaviour<T> and names itself with `static constexpr std::string_view
// TypeName = "EscapeInputHelper";`. Get() takes a T already in the scene (placed by
// hand or by a template) or makes a persistent node named TypeName holding a new T.
// The scene owns the node; `instance` is a weak handle, empty once it is destroyed.
// Create on the main thread.

#include <concepts>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Weak.hpp"
#include "framework/DelayBehaviour.hpp"

template <class T>
class SingletonBehaviour : public DelayBehaviour {
public:
    static T* Get() {
        static_assert(
            requires {
                { T::TypeName } -> std::convertible_to<std::string_view>;
            },
            "T needs static constexpr std::string_view TypeName");
        if (T* p = instance.Get(); p && !p->IsPendingDestroy()) return p;
        if (T* found = mx::Scene::FindObjectOfType<T>()) {
            instance = found;
            return found;
        }
        std::lock_guard lock(create_mutex_);
        // Tested again inside the lock: a caller that waited must not make a second T.
        if (T* p = instance.Get(); p && !p->IsPendingDestroy()) return p;
        mx::Node* node = mx::Node::Create(std::string(T::TypeName));
        node->persistent = true;
        T* made = node->AddComponent<T>();
        instance = made;
        return made;
    }

    static bool HasInstance() {
        T* p = instance.Get();
        return p && !p->IsPendingDestroy();
    }

    // Destroys the instance's node (end of frame) and forgets the instance now.
    static void Dispose() {
        if (T* p = instance.Get()) mx::Destroy(p->node());
        instance.Reset();
    }

    static inline mx::Weak<T> instance;

    // Subclasses that extend the destruction hook call this one.
    void OnDestroy() override {
        if (instance.Get() == static_cast<T*>(this)) instance.Reset();
    }

private:
    static inline std::mutex create_mutex_;
};
