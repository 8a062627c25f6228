#pragma once
// Notifications kept in memory, for tests to read. Scheduling on a channel that was
// never registered is refused with a warning, as the device would drop it.

#include "platform/NotificationService.hpp"

namespace mx::platform {

class ScriptedNotifications : public NotificationService {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const Notification& notification) override;
    void CancelAll() override;
    std::vector<Notification> Scheduled() const override { return scheduled_; }
    std::vector<Notification> Shown() const override { return shown_; }
    // The scheduled notification at `index` comes on display (a test standing for its time).
    bool MarkShown(std::size_t index);

    std::vector<NotificationChannel> channels;
    int cancels = 0;

protected:
    // After every change (the desk service writes its file).
    virtual void Changed() {}
    std::vector<Notification> scheduled_;
    std::vector<Notification> shown_;
};

}  // namespace mx::platform
