/*
 * Keeps listeners in the order they were added and calls them in that order.
 */
#include "framework/SceneEvent.hpp"

SceneEventHandle SceneEvent::AddListener(Listener listener) {
    if (!listener) return {};
    // The counter is shared by all events and raised first, so ids start at 1.
    SceneEventHandle handle{++next_handle_};
    listeners_.push_back({handle, std::move(listener)});
    return handle;
}

void SceneEvent::RemoveListener(SceneEventHandle handle) {
    if (!handle) return;
    std::erase_if(listeners_, [&](const Entry& e) { return e.handle == handle; });
}

void SceneEvent::RemoveAllListeners() {
    listeners_.clear();
}

void SceneEvent::Invoke(const std::string& key, BaseScene* scene) const {
    // Looping over a copy lets a listener change listeners_ during the call.
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) e.listener(key, scene);
}
