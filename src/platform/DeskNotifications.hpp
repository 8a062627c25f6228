#pragma once
// Notifications at the desk: the channel, the schedule and the notifications on display
// ("shown") are kept in "notifications.json" in the data folder, rewritten whole at every
// change, and read back at start, as a phone keeps them across runs. A reminder whose
// time has come moves to "shown" at start and at each change; those that came while the
// game was closed are logged at start.

#include <filesystem>

#include "platform/ScriptedNotifications.hpp"

namespace mx::platform {

class DeskNotifications : public ScriptedNotifications {
public:
    static constexpr const char* kFileName = "notifications.json";
    explicit DeskNotifications(std::filesystem::path data_dir);

protected:
    void Changed() override;

private:
    // Moves the reminders that are due to the shown ones; the number moved.
    std::size_t MoveDue(bool log_each);
    std::filesystem::path data_dir_;
};

}  // namespace mx::platform
