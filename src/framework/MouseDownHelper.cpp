/*
 * Stores actions with the frame they were added in and runs them on a later pointer press. Update
 * takes the due ones out of the list before calling them, so each runs once that way.
 */
#include "framework/MouseDownHelper.hpp"

#include "engine/Input.hpp"
#include "engine/Time.hpp"

std::uint64_t MouseDownHelper::StartMouseDownClick(std::function<void()> action) {
    if (!action) return 0;
    MouseDownHelper* helper = Get();
    const std::uint64_t id = ++helper->next_id_;
    helper->onMouseDownClick.push_back({std::move(action), mx::Time::FrameCount(), id});
    return id;
}

void MouseDownHelper::RemoveMouseDownClick(std::uint64_t id) {
    if (id == 0 || !HasInstance()) return;
    std::erase_if(Get()->onMouseDownClick, [id](const Listener& l) { return l.id == id; });
}

void MouseDownHelper::StartMouseDownClickByProject() {
    // Iterates over a copy, since an action may add or remove listeners.
    const auto listeners = Get()->onMouseDownClick;
    for (const auto& l : listeners) l.action();
}

void MouseDownHelper::Update() {
    if (!mx::Input::PointerDown() || onMouseDownClick.empty()) return;
    const std::int64_t now = mx::Time::FrameCount();
    std::vector<Listener> due, later;
    for (auto& l : onMouseDownClick) (l.frame < now ? due : later).push_back(std::move(l));
    // Stored before the actions run, so a listener added by one of them lands in the kept list.
    onMouseDownClick = std::move(later);
    for (const auto& l : due) l.action();
}
