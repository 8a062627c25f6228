/*
 * Keeps a shared list of handlers per key, which Register adds to and Send invokes. A slot is made
 * by the first registration and stays in the map after its last handler is gone.
 */
#include "framework/MessageCenter.hpp"

MessageCenter& MessageCenter::Instance() {
    static MessageCenter* instance = new MessageCenter();  // intentionally leaked
    return *instance;
}

ListenerHandle MessageCenter::Register(const std::string& key, Handler handler) {
    auto& slot = dictionaryMessage[key];
    if (!slot) slot = std::make_shared<Slot>();
    return slot->handlers.Add(std::move(handler));
}

void MessageCenter::Send(const std::string& key, IActionable* data) {
    // Lookup by find, unlike the [] in Register, adds no slot for an unknown key.
    auto it = dictionaryMessage.find(key);
    if (it == dictionaryMessage.end()) return;
    const std::shared_ptr<Slot> slot = it->second;
    slot->handlers.Invoke(data);
}

std::size_t MessageCenter::Count(std::string_view key) const {
    auto it = dictionaryMessage.find(key);
    return it == dictionaryMessage.end() ? 0 : it->second->handlers.Count();
}
