#pragma once
// An event with any number of listeners. Callables cannot be compared, so AddListener
// returns an id and RemoveListener takes it. Listeners added or removed while the event
// runs take effect from the next Invoke. Main thread only.

#include <functional>
#include <utility>
#include <vector>

namespace mx {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        int id = ++next_id_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        auto copy = listeners_;  // a listener may remove itself or others
        for (auto& [id, fn] : copy)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 0;
};

}  // namespace mx
