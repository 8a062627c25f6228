#pragma once
// A plain event of the service facades: listeners added and removed, raised with its
// arguments. Raising works on a copy of the listener list, so a listener may add or
// remove listeners (itself included) while it runs. Main thread only.

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class ServiceEvent {
public:
    using Listener = std::function<void(Args...)>;

    // An id for RemoveListener; 0 (nothing added) for an empty listener.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        listeners_.emplace_back(++last_id_, std::move(listener));
        return last_id_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool HasListeners() const { return !listeners_.empty(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& entry : copy) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int last_id_ = 0;
};
