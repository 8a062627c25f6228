#pragma once
// Builds the daily reminders: every start and every return to the foreground cancels
// what is scheduled and schedules one reminder at 12:10 local time on each of the next
// six calendar days (none today). Texts are read each time, so they follow the language.

#include <string_view>

#include "engine/DateTime.hpp"
#include "engine/Routine.hpp"
#include "framework/SingletonBehaviour.hpp"

class NotificationHelper : public SingletonBehaviour<NotificationHelper> {
public:
    static constexpr std::string_view TypeName = "NotificationHelper";
    static constexpr int kDays = 6;

    // One step per frame: wait, cancel, then one reminder per day.
    mx::Routine AppendNotificationRunning();
    // The return to the foreground rebuilds the schedule; going away does nothing.
    void OnApplicationPause(bool paused) override;

    // 12:10 on the calendar day `day` days after now's (local civil time: no drift
    // across daylight-saving changes).
    static mx::DateTime ReminderTime(mx::DateTime now, int day);
};
