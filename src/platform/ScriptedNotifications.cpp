/*
 * Holds channels and notifications in memory. A notification enters the scheduled list only if its
 * channel is registered, and moves to the shown list when MarkShown is called; no clock is
 * involved. Changes end in Changed, after the lists are updated.
 */
#include "platform/ScriptedNotifications.hpp"

#include <algorithm>

#include "engine/Log.hpp"

namespace mx::platform {

void ScriptedNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto it =
        std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    // Registering an id again replaces the channel in place, so ids stay unique.
    if (it != channels.end()) {
        *it = channel;
    } else {
        channels.push_back(channel);
    }
    Changed();
}

void ScriptedNotifications::Schedule(const Notification& notification) {
    const bool known = std::any_of(channels.begin(), channels.end(),
                                   [&](const auto& c) { return c.id == notification.channel_id; });
    if (!known) {
        log::Warningf("[Notifications] channel \"{}\" is not registered; notification dropped",
                      notification.channel_id);
        return;
    }
    scheduled_.push_back(notification);
    Changed();
}

void ScriptedNotifications::CancelAll() {
    ++cancels;
    scheduled_.clear();
    shown_.clear();
    Changed();
}

bool ScriptedNotifications::MarkShown(std::size_t index) {
    if (index >= scheduled_.size()) return false;
    shown_.push_back(scheduled_[index]);
    // Later entries shift down: after MarkShown(0), the notification that was at index 1 is at 0.
    scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
    return true;
}

}  // namespace mx::platform
