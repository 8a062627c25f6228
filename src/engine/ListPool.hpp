#pragma once
// Reusable lists for work that needs a scratch list per call (a mesh effect's vertices):
// Get gives an empty list, Release clears it and keeps it (with its capacity) for the
// next Get. One pool per element type for the whole process; main thread only.

#include <vector>

#include "engine/ObjectPool.hpp"

namespace mx {

template <class T>
class ListPool {
public:
    static std::vector<T>* Get() { return Pool().Get(); }
    static void Release(std::vector<T>* list) { Pool().Release(list); }

    static ObjectPool<std::vector<T>>& Pool() {
        // Leaked on purpose: a list released during static teardown still finds its pool.
        static auto* s_ListPool =
            new ObjectPool<std::vector<T>>(nullptr, [](std::vector<T>& l) { l.clear(); });
        return *s_ListPool;
    }
};

}  // namespace mx
