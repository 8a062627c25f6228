/*
 * Checks when the daily reminders fall due, what they say and what makes them be scheduled anew.
 * ReminderTime is tested alone on civil dates; the other cases run NotificationHelper's routine or
 * post a message directly, then read what the scripted notification service holds. The wall clock
 * has to be set before a rebuild, because the fire times are reckoned from it.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "framework/DelayBehaviour.hpp"
#include "services/NotificationHelper.hpp"

using mx::DateTime;
using mx::TimeSpan;

TEST(NotificationTimes, FirstReminderIsTomorrowAtTenPastNoon) {
    // From 23:59 to 12:10 the next day is 12 h 11 min. From 00:01 it is 36 h 9 min, because the
    // same day's 12:10 is passed over even when it is still ahead. At 12:10 sharp the wait is a
    // full day.
    const struct {
        DateTime now;
        TimeSpan first;
    } cases[] = {
        {DateTime::FromCivil(2027, 3, 1, 23, 59), TimeSpan::FromMinutes(12 * 60 + 11)},
        {DateTime::FromCivil(2027, 3, 1, 0, 1), TimeSpan::FromMinutes(36 * 60 + 9)},
        {DateTime::FromCivil(2027, 12, 31, 12, 10), TimeSpan::FromHours(24)},
    };
    for (const auto& c : cases) EXPECT_EQ(NotificationHelper::ReminderTime(c.now, 1) - c.now, c.first);
    // Each day at 12:10 local, across month and year ends (no drift by adding 24 h spans).
    const DateTime sixth = NotificationHelper::ReminderTime(DateTime::FromCivil(2027, 12, 28, 8, 0), 6);
    // Counting six days on from 28 December gives 29, 30, 31, then 1, 2 and 3 January.
    EXPECT_EQ(sixth, DateTime::FromCivil(2028, 1, 3, 12, 10));
}

class NotificationTest : public ServicesTest {
protected:
    // The routine runs across frames, so the frames stepped here let it finish before a test looks
    // at the schedule.
    void Rebuild() {
        NotificationHelper::Get()->StartRoutine(NotificationHelper::Get()->AppendNotificationRunning());
        harness->Frames(10);
    }
};

TEST_F(NotificationTest, EveryRebuildLeavesSixDailyRemindersOnTheGameChannel) {
    harness->SetWallClock(DateTime::FromCivil(2027, 5, 10, 9, 30));
    // Three rebuilds must still leave six reminders, so each has to drop the earlier schedule
    // before it adds its own.
    Rebuild();
    Rebuild();
    Rebuild();
    const auto scheduled = services.notifications->Scheduled();
    ASSERT_EQ(scheduled.size(), 6u);
    for (int day = 0; day < 6; ++day) {
        EXPECT_EQ(scheduled[day].fire_time.Hour(), 12);
        EXPECT_EQ(scheduled[day].fire_time.Minute(), 10);
        // The clock stands at 10 May and the first reminder is tomorrow's, so the days run from 11
        // to 16.
        EXPECT_EQ(scheduled[day].fire_time.Day(), 11 + day);
        // This test loads no content, so the localization keys themselves come out as the texts.
        EXPECT_EQ(scheduled[day].title, "title_notification_daily");
        EXPECT_EQ(scheduled[day].text, "message_notification_daily");
        EXPECT_EQ(scheduled[day].channel_id, "marivex");
        EXPECT_EQ(scheduled[day].number, 1);
    }
    ASSERT_EQ(services.notifications->channels.size(), 1u);
    EXPECT_EQ(services.notifications->channels[0].description, "marivex classic generic notifications.");
}

TEST_F(NotificationTest, ReturnToTheForegroundRebuildsAndGoingAwayDoesNot) {
    // Get is called first so that the helper exists to hear the pause and the return.
    NotificationHelper::Get();
    harness->Frames(1);
    harness->Pause(true);
    harness->Frames(10);
    // A rebuild cancels the old schedule once, so the number of cancels tells how many rebuilds
    // ran.
    EXPECT_EQ(services.notifications->cancels, 0);
    harness->Pause(false);
    harness->Frames(10);
    EXPECT_EQ(services.notifications->cancels, 1);
    EXPECT_EQ(services.notifications->Scheduled().size(), 6u);
}

TEST_F(NotificationTest, ShortDelaysBecomeFortySeconds) {
    const DateTime now = DateTime::FromCivil(2027, 5, 10, 9, 30);
    harness->SetWallClock(now);
    // The negative delay is raised to 40 seconds, while 41, just above that floor, is kept as
    // given.
    DeviceNotification::NotificationMessage("t", "m", TimeSpan::FromSeconds(-5));
    DeviceNotification::NotificationMessage("t", "m", TimeSpan::FromSeconds(41));
    const auto scheduled = services.notifications->Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ((scheduled[0].fire_time - now).TotalSeconds(), 40);
    EXPECT_EQ((scheduled[1].fire_time - now).TotalSeconds(), 41);
}

TEST_F(NotificationTest, RemindersSpeakTheLanguageOfTheirRebuildAndClearWhatIsShown) {
    LoadShippedContent();
    harness->SetWallClock(DateTime::FromCivil(2027, 5, 10, 9, 30));
    Rebuild();
    ASSERT_EQ(services.notifications->Scheduled().size(), 6u);
    EXPECT_EQ(services.notifications->Scheduled()[0].title, "Your fish miss you!");
    EXPECT_EQ(services.notifications->Scheduled()[0].text, "A new deal is waiting for you.");
    // One came on display; the next rebuild (an opening of the game) clears it.
    ASSERT_TRUE(services.notifications->MarkShown(0));
    EXPECT_EQ(services.notifications->Shown().size(), 1u);
    // A reminder carries the text it was scheduled with, so the new language shows only after the
    // next Rebuild.
    mx::PreferenceStore::Current()->SetString("Language", "ChineseSimplified");
    LocalizationHelper::Clear();
    Rebuild();
    EXPECT_TRUE(services.notifications->Shown().empty());
    ASSERT_EQ(services.notifications->Scheduled().size(), 6u);
    EXPECT_EQ(services.notifications->Scheduled()[5].title, "你的鱼儿想你了！");
}
