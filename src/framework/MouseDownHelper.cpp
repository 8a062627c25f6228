#include "framework/MouseDownHelper.hpp"

#include "engine/Input.hpp"
#include "engine/Time.hpp"

void MouseDownHelper::StartMouseDownClick(std::function<void()> action) {
    if (action) Get()->onMouseDownClick.push_back({std::move(action), mx::Time::FrameCount()});
}

void MouseDownHelper::StartMouseDownClickByProject() {
    const auto listeners = Get()->onMouseDownClick;
    for (const auto& l : listeners) l.action();
}

void MouseDownHelper::Update() {
    if (!mx::Input::PointerDown() || onMouseDownClick.empty()) return;
    const std::int64_t now = mx::Time::FrameCount();
    std::vector<Listener> due, later;
    for (auto& l : onMouseDownClick) (l.frame < now ? due : later).push_back(std::move(l));
    onMouseDownClick = std::move(later);
    for (const auto& l : due) l.action();
}
