#pragma once
// Notifications at the desk: the channel and the schedule are kept in
// "notifications.json" in the data folder, rewritten whole at every change, and read
// back at start, as a phone keeps its schedule across runs.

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
    std::filesystem::path data_dir_;
};

}  // namespace mx::platform
