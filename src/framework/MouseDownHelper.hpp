#pragma once
// One-shot listeners for the next press anywhere on the screen (tip bubbles close on it).
// Reads the raw pointer, not the UI's events, so a press on any graphic or none counts.
// A listener added during the frame of a press waits for the next one.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "framework/SingletonBehaviour.hpp"

class MouseDownHelper : public SingletonBehaviour<MouseDownHelper> {
public:
    static constexpr std::string_view TypeName = "MouseDownHelper";

    // The listener's id (0 for an empty action), for RemoveMouseDownClick.
    static std::uint64_t StartMouseDownClick(std::function<void()> action);
    // Drops a listener that has not run yet; an unknown id does nothing.
    static void RemoveMouseDownClick(std::uint64_t id);
    // Raises the listeners now and keeps them.
    static void StartMouseDownClickByProject();

    void Update() override;

    struct Listener {
        std::function<void()> action;
        std::int64_t frame = 0;  // frame it was added in
        std::uint64_t id = 0;
    };
    std::vector<Listener> onMouseDownClick;

private:
    std::uint64_t next_id_ = 0;
};
