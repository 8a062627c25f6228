#pragma once
// One-shot listeners for the next release anywhere on the screen (tip bubbles close on it).
// Reads the raw pointer, not the UI's events, so a release anywhere counts.
// A listener added during the frame of a release waits for the next one.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "framework/SingletonBehaviour.hpp"

class MouseUpHelper : public SingletonBehaviour<MouseUpHelper> {
public:
    static constexpr std::string_view TypeName = "MouseUpHelper";

    static void StartMouseUpClick(std::function<void()> action);
    // Raises the listeners now and keeps them.
    static void StartMouseUpClickByProject();

    void Update() override;

    struct Listener {
        std::function<void()> action;
        std::int64_t frame = 0;  // frame it was added in
    };
    std::vector<Listener> onMouseUpClick;
};
