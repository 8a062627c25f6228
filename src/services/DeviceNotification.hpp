#pragma once
// The game's use of the device's local notifications: one channel, "marivex",
// registered on first use, and single reminders at a delay from the device's local
// time. Main thread only.

#include <string>

#include "engine/DateTime.hpp"

class DeviceNotification {
public:
    static constexpr const char* kChannelId = "marivex";
    // Shorter delays (and past times) become this many seconds.
    static constexpr double kMinimumDelaySeconds = 40;

    static void NotificationMessage(const std::string& title, const std::string& message, mx::TimeSpan delay);
    // Cancels every notification on display and every scheduled one.
    static void CleanNotification();

    // Registers the channel again on the next use (a test standing for a new process).
    static void ResetForTests();

private:
    static void EnsureChannel();
    static inline bool channel_registered_ = false;
};
