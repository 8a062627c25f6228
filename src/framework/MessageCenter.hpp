#pragma once
// A process-wide bus of named messages. A handler is registered under a key and stays
// until its handle is reset or destroyed; Send calls the key's handlers in registration
// order with the payload (which may be null, and is not owned). A handler removed during
// Send is skipped; one added during Send waits for the next. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/HandlerList.hpp"
#include "framework/IActionable.hpp"
#include "framework/ListenerHandle.hpp"

class MessageCenter {
public:
    using Handler = std::function<void(IActionable*)>;

    // Created on first use and never destroyed, so handles may outlive static teardown.
    static MessageCenter& Instance();

    // Each call is its own registration: the same callable registered twice runs twice.
    [[nodiscard]] ListenerHandle Register(const std::string& key, Handler handler);
    // Removes the registration the handle holds (the handle knows its key); the same as
    // handle.Reset().
    static void Remove(ListenerHandle& handle) { handle.Reset(); }
    void Send(const std::string& key, IActionable* data);

    // Registrations of the key still in force.
    std::size_t Count(std::string_view key) const;

private:
    MessageCenter() = default;
    struct Slot {
        HandlerList<IActionable*> handlers;
    };
    // Slots are shared so that a Send keeps its slot alive while handlers run.
    std::map<std::string, std::shared_ptr<Slot>, std::less<>> dictionaryMessage;
};
