#pragma once
// The device's local notification service: one channel registered by the game,
// notifications scheduled for a local civil time, shown when their time comes, and a
// cancel-all that removes shown and scheduled ones alike. The service keeps both across
// runs of the app.

#include <string>
#include <vector>

#include "engine/DateTime.hpp"

namespace mx::platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    bool importance_high = true;
    bool can_bypass_dnd = false;
    bool can_show_badge = true;
    bool enable_lights = false;
    bool enable_vibration = false;
    bool lock_screen_public = true;
};

struct Notification {
    std::string channel_id;
    std::string title;
    std::string text;
    std::string small_icon;
    std::string large_icon;
    int number = 1;
    mx::DateTime fire_time;  // local civil time
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const Notification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<Notification> Scheduled() const = 0;
    // Those on display (their time came and nobody has cleared them).
    virtual std::vector<Notification> Shown() const = 0;
};

}  // namespace mx::platform
