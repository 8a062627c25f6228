#pragma once
// One registered back-key handler: what runs, when it is asked (lower order first) and a
// caller's tag. Handlers are callables, which cannot be compared, so each registration is
// known by the handle Append gave out.

#include <functional>

// Answers true when it took the key.
using PressBackEventHandler = std::function<bool()>;

struct PressBackHandle {
    int id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
    bool operator==(const PressBackHandle&) const = default;
};

struct PressBackData {
    PressBackEventHandler handler;
    int order = 0;
    int guid = -1;
    PressBackHandle handle;
};
