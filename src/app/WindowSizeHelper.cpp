/*
 * Compares the current screen size with the stored one each frame and tells the listeners of a
 * change.
 */
#include "app/WindowSizeHelper.hpp"

#include "engine/App.hpp"

WindowSizeHelper::WindowSizeHelper() : ScreenSize(CurrentScreenSize()) {}

mx::Vec2 WindowSizeHelper::CurrentScreenSize() {
    if (screen_size_source) return screen_size_source();
    const mx::App* app = mx::App::Current();
    if (!app) return {};
    return {static_cast<float>(app->ScreenWidth()), static_cast<float>(app->ScreenHeight())};
}

void WindowSizeHelper::Update() {
    const mx::Vec2 now = CurrentScreenSize();
    if (now.x == ScreenSize.x && now.y == ScreenSize.y) return;
    // Stored before the call, so handlers reading ScreenSize see the new size.
    ScreenSize = now;
    onChanged.Invoke();
}
