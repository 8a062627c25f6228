/*
 * Measures the time between losing and regaining focus and passes it to listeners, whose handles
 * are held until that one call is over.
 */
#include "app/AppActiveHelper.hpp"

#include "engine/WallClock.hpp"

// A focus gained before any loss counts its seconds from construction.
AppActiveHelper::AppActiveHelper() : LeaveDataTime(mx::WallClock::LocalNow()) {}

void AppActiveHelper::Append(std::function<void(float)> handler) {
    if (!handler) return;
    AppActiveHelper* self = Get();
    self->handles_.push_back(self->activeEventFloat.Add(std::move(handler)));
}

void AppActiveHelper::OnApplicationFocus(bool focus) {
    if (!focus) {
        LeaveDataTime = mx::WallClock::LocalNow();
        return;
    }
    const double seconds = (mx::WallClock::LocalNow() - LeaveDataTime).TotalSeconds();
    // Taken first: a listener may append a new one for the next return.
    auto handles = std::move(handles_);
    // A moved-from vector need not be empty, so it is cleared before listeners can append to it.
    handles_.clear();
    activeEventFloat.Invoke(static_cast<float>(seconds));
    for (auto& h : handles) h.Reset();
}
