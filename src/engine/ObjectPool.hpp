#pragma once
// A free list of reusable objects. The pool owns every element it made; Get hands one
// out (a pointer that stays valid for the pool's life) and Release takes it back. An
// element released twice, or one the pool never made, is refused with an error line, so
// nothing is handed out twice. Main thread only.

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/Log.hpp"

namespace mx {

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() {
        T* element;
        if (m_Stack.empty()) {
            owned_.push_back(std::make_unique<T>());
            element = owned_.back().get();
            made_.insert(element);
            ++countAll;
        } else {
            element = m_Stack.back();
            m_Stack.pop_back();
            free_.erase(element);
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(T* element) {
        if (!element) return;
        if (free_.contains(element)) {
            log::Error("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (!made_.contains(element)) {
            log::Error("[Pool] an object this pool did not hand out was released to it; ignored");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(element);
        free_.insert(element);
    }

    int countAll = 0;  // elements made so far
    int CountInactive() const { return static_cast<int>(m_Stack.size()); }
    int CountActive() const { return countAll - CountInactive(); }

private:
    std::vector<T*> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    std::vector<std::unique_ptr<T>> owned_;
    std::unordered_set<const T*> made_;
    std::unordered_set<const T*> free_;
};

}  // namespace mx
