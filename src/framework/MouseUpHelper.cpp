/*
 * Stores actions with their frame and runs them once on a later pointer release, checked in
 * Update.
 */
#include "framework/MouseUpHelper.hpp"

#include "engine/Input.hpp"
#include "engine/Time.hpp"

void MouseUpHelper::StartMouseUpClick(std::function<void()> action) {
    if (action) Get()->onMouseUpClick.push_back({std::move(action), mx::Time::FrameCount()});
}

void MouseUpHelper::StartMouseUpClickByProject() {
    // A copy, so an action may add listeners during the loop.
    const auto listeners = Get()->onMouseUpClick;
    for (const auto& l : listeners) l.action();
}

void MouseUpHelper::Update() {
    if (!mx::Input::PointerUp() || onMouseUpClick.empty()) return;
    const std::int64_t now = mx::Time::FrameCount();
    std::vector<Listener> due, later;
    // One added in frame 100 is kept by a release in frame 100 and due from 101.
    for (auto& l : onMouseUpClick) (l.frame < now ? due : later).push_back(std::move(l));
    onMouseUpClick = std::move(later);
    for (const auto& l : due) l.action();
}
