#pragma once
// A screen's state notifications: (state key, screen) to every listener. Callables cannot
// be compared, so a listener is removed by the handle AddListener gave. Listeners added or
// removed while the event is raised take effect from the next raise.

#include <functional>
#include <string>
#include <vector>

class BaseScene;

struct SceneEventHandle {
    int id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
    bool operator==(const SceneEventHandle&) const = default;
};

class SceneEvent {
public:
    using Listener = std::function<void(const std::string& key, BaseScene* scene)>;

    // An empty listener is ignored (the handle is empty).
    SceneEventHandle AddListener(Listener listener);
    void RemoveListener(SceneEventHandle handle);
    void RemoveAllListeners();
    void Invoke(const std::string& key, BaseScene* scene) const;
    std::size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        SceneEventHandle handle;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    static inline int next_handle_ = 0;
};
