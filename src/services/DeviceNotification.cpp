/*
 * Schedules and cancels local notifications through the platform service. Both public operations
 * go through EnsureChannel first, so the channel is registered before a notification names it; a
 * flag keeps this to one registration until it is reset.
 */
#include "services/DeviceNotification.hpp"

#include "engine/WallClock.hpp"
#include "platform/Services.hpp"

void DeviceNotification::EnsureChannel() {
    if (channel_registered_) return;
    channel_registered_ = true;
    mx::platform::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Marivex";
    channel.description = "marivex classic generic notifications.";
    channel.importance_high = true;
    channel.can_bypass_dnd = false;
    channel.can_show_badge = true;
    channel.enable_lights = false;
    channel.enable_vibration = false;
    channel.lock_screen_public = true;
    mx::platform::Services::Notifications().RegisterChannel(channel);
}

void DeviceNotification::NotificationMessage(const std::string& title, const std::string& message,
                                             mx::TimeSpan delay) {
    EnsureChannel();
    // Delays of 10 s and -5 s both become 40 s, while 60 s stays. The clamp comes before the fire
    // time is worked out, which keeps that time ahead of the clock.
    if (delay.TotalSeconds() <= kMinimumDelaySeconds) delay = mx::TimeSpan::FromSeconds(kMinimumDelaySeconds);
    mx::platform::Notification n;
    // Must be the id registered in EnsureChannel, as this is what ties the notification to the
    // channel's settings.
    n.channel_id = kChannelId;
    n.title = title;
    n.text = message;
    n.small_icon = "white_game_icon";
    n.large_icon = "notification_game_icon";
    n.number = 1;
    n.fire_time = mx::WallClock::LocalNow() + delay;
    mx::platform::Services::Notifications().Schedule(n);
}

void DeviceNotification::CleanNotification() {
    EnsureChannel();
    mx::platform::Services::Notifications().CancelAll();
}

void DeviceNotification::ResetForTests() {
    // Only the flag is forgotten; notifications already scheduled are not cancelled.
    channel_registered_ = false;
}
