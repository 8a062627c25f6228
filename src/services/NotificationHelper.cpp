/*
 * Rebuilds the reminders in a routine spread over frames, cancelling the old ones before queuing
 * new ones.
 */
#include "services/NotificationHelper.hpp"

#include "engine/WallClock.hpp"
#include "framework/LocalizationHelper.hpp"
#include "services/DeviceNotification.hpp"

namespace {

// Looked up at each rebuild, so the reminders follow the language of the moment.
std::string Text(const char* key) {
    return LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, key);
}

}  // namespace

mx::DateTime NotificationHelper::ReminderTime(mx::DateTime now, int day) {
    // Only the date moves: from 30 January 23:50, day 2 gives 1 February 12:10.
    const mx::DateTime date = now.Date().AddDays(day);
    return mx::DateTime::FromCivil(date.Year(), date.Month(), date.Day(), 12, 10);
}

mx::Routine NotificationHelper::AppendNotificationRunning() {
    co_await mx::NextFrame();
    DeviceNotification::CleanNotification();
    co_await mx::NextFrame();
    // Read once, so midnight passing between the frames cannot skip a day; each delay below uses
    // the current time instead.
    const mx::DateTime start = mx::WallClock::LocalNow();
    for (int day = 1; day <= kDays; ++day) {
        const mx::DateTime at = ReminderTime(start, day);
        DeviceNotification::NotificationMessage(Text("title_notification_daily"),
                                                Text("message_notification_daily"),
                                                at - mx::WallClock::LocalNow());
        co_await mx::NextFrame();
    }
}

void NotificationHelper::OnApplicationPause(bool paused) {
    if (paused) return;
    // A rebuild still under way would otherwise add its remaining reminders to the new schedule.
    StopAllRoutines();
    StartRoutine(AppendNotificationRunning());
}
