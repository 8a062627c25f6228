#pragma once
// Raises onChanged once per change of the screen size, checked every frame against the
// last size seen (taken when the helper is made). One instance; main thread only.

#include <functional>
#include <string_view>

#include "engine/Math.hpp"
#include "framework/HandlerList.hpp"
#include "framework/SingletonBehaviour.hpp"

class WindowSizeHelper : public SingletonBehaviour<WindowSizeHelper> {
public:
    static constexpr std::string_view TypeName = "WindowSizeHelper";

    mx::Vec2 ScreenSize;  // pixels
    HandlerList<> onChanged;

    WindowSizeHelper();
    void Update() override;

    // The app's screen size now (0 x 0 without an app), or the stand-in's.
    static mx::Vec2 CurrentScreenSize();
    // Tests stand in for the device's screen with this (empty: the app's).
    static inline std::function<mx::Vec2()> screen_size_source;
};
