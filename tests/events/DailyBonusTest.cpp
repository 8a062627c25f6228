// The daily bonus's day roll-over and the screen's view of the week, on the shipped table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aquarium/MyAquariumHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "events/FeatureFixture.hpp"

namespace {

// Uses the real daily bonus table but a catalogue of bare fish records, so an id outside the short
// list in SetUp counts as unknown. All dates fall in January 2027, which lets a case name its day
// by number alone.
class DailyBonusTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        DailyBonusHelper::Config = DailyBonusHelper::ParseConfig(Content("config/config/daily_bonus_config.csv"));
        for (const char* id : {"1", "2", "12", "13", "16", "27", "28", "31", "42", "43"}) {
            FishConfig fish;
            fish.string_fish = id;
            MyAquariumHelper::marivexes.push_back(fish);
        }
    }
    void TearDown() override {
        // Config is static and would otherwise carry this table into later tests.
        DailyBonusHelper::Config = {};
        FeatureFixture::TearDown();
    }
    // The start of the day, which is the form RollOver stores: rolled at 10:00 or 23:00 on the
    // 4th, a record holds Day(4).
    static std::int64_t Day(int d) { return mx::DateTime::FromCivil(2027, 1, d).Ticks(); }
    static mx::DateTime At(int d, int hour = 10) { return mx::DateTime::FromCivil(2027, 1, d, hour, 0); }
};

TEST_F(DailyBonusTest, TheRollOverMovesOneDayPerNewCalendarDayOnlyAfterATakenDay) {
    struct Case {
        const char* what;
        DailyBonusDays before;
        mx::DateTime now;
        int row, week;
        std::int64_t ticks;
        bool collect;
        int days_counted;
    };
    DailyBonusDays fresh;  // a new record: day 1, never offered
    DailyBonusDays taken3{3, 0, Day(4), true, true, 4, false};
    DailyBonusDays untaken3{3, 0, Day(4), false, true, 4, false};
    DailyBonusDays taken7{7, 0, Day(4), true, true, 7, false};
    // The fifth value, false in this record and the next, marks a record from before the change of
    // format. Such a record is first moved one day back: row 3 becomes row 2.
    DailyBonusDays old_today{3, 0, Day(4), false, false, 2, false};
    // Moving back from row 1 gives row 7 of round -1. That day was taken and the date is new, so
    // the roll goes on to row 1 of round 0, and the count rises from 2 to 3.
    DailyBonusDays old_week_start{1, 0, Day(1), true, false, 2, false};
    const Case cases[] = {
        {"a new record: day 1, today stored, nothing advanced", fresh, At(4), 1, 0, Day(4), false, 1},
        {"again the same day: nothing", taken3, At(4, 23), 3, 0, Day(4), true, 4},
        {"taken, four days away: the next day", taken3, At(8), 4, 0, Day(8), false, 5},
        {"not taken, next day: the same day again", untaken3, At(5), 3, 0, Day(5), false, 5},
        {"clock set back: nothing until the stored day passes", taken3, At(2), 3, 0, Day(4), true, 4},
        {"day 7 taken: day 1 of the later weeks", taken7, At(5), 1, 1, Day(5), false, 8},
        {"an earlier version's record on its day: one back, no new day", old_today, At(4), 2, 0, Day(4), false, 2},
        {"an earlier version's week start: day 7 of week -1, then the new day", old_week_start, At(3), 1, 0,
         Day(3), false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DailyBonusDays after = DailyBonusHelper::RollOver(c.before, c.now);
        EXPECT_EQ(after.play_daily_row, c.row);
        EXPECT_EQ(after.daily_round_number, c.week);
        EXPECT_EQ(after.daily_ticks, c.ticks);
        EXPECT_EQ(after.daily_reward_collect, c.collect);
        EXPECT_EQ(after.statistics_play_daily, c.days_counted);
        // Set in every outcome, so that an earlier version's record is moved back once and not
        // again at the next start.
        EXPECT_TRUE(after.is_old_daily_bonus);
        // Becomes true whenever a new day is stored and otherwise keeps its value; a later date
        // alone is enough, even if the day before was not taken.
        EXPECT_EQ(after.level_easy, c.ticks != c.before.daily_ticks || c.before.level_easy);
        // Once rolled, the same day rolls to itself.
        EXPECT_EQ(DailyBonusHelper::RollOver(after, c.now.AddSeconds(60)), after);
    }
}

TEST_F(DailyBonusTest, TwoStartsADayOfferOneDayAndAWeekCyclesItsFish) {
    // Collect every day for two weeks: day 7 gives the first week's fish, then the later
    // weeks' rows and their fish in turn.
    DailyBonusDays days;
    std::vector<int> rows;
    for (int d = 1; d <= 15; ++d) {
        days = DailyBonusHelper::RollOver(days, At(d, 8));
        // The day is not yet taken at either start, so neither a repeated row nor a double count
        // may result.
        days = DailyBonusHelper::RollOver(days, At(d, 20));  // a second start that day
        rows.push_back(days.play_daily_row);
        // Stands in for taking the reward. It comes after both starts, and without it the next
        // roll would offer the same row again.
        days.daily_reward_collect = true;
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1}));
    // Rounds count from 0: day 8 opens round 1 and day 15 opens round 2. The day count is 15
    // although RollOver ran 30 times.
    EXPECT_EQ(days.daily_round_number, 2);
    EXPECT_EQ(days.statistics_play_daily, 15);
    const std::vector<std::string> three{"13", "28", "43"};
    // The results fit the round taken modulo the list length: 2 % 3 picks the third fish, and 3 %
    // 3 starts over with the first.
    EXPECT_EQ(DailyBonusHelper::NextFish(2, three), "43");
    EXPECT_EQ(DailyBonusHelper::NextFish(3, three), "13");
}

TEST_F(DailyBonusTest, TheViewOfAWeekMarksItsDaysAndChoosesTodaysReward) {
    const auto& first = *DailyBonusHelper::Config.reward_configs_first;
    struct Case {
        const char* what;
        int row;
        bool taken;
        int round;
        std::vector<std::string> owned;
        int today;
        // In these cases a fish day or a taken day shows 0 coins with multiple 1, and the video is
        // offered just where there are coins to multiply.
        int coins, multiple;
        std::string fish;
        bool video;
        // True only if day 7 has a fish that is not owned: false when "12" is owned, and false in
        // round -1, where there is no fish.
        bool day7_new;
    };
    const Case cases[] = {
        {"day 1, not taken: its coins, the video", 1, false, 0, {}, 1, 20, 2, "", true, true},
        {"day 4 taken: nothing to take", 4, true, 0, {}, 4, 0, 1, "", false, true},
        {"day 3: its fish, no video", 3, false, 0, {}, 3, 0, 1, "1", false, true},
        {"day 7, the fish owned: the fish again, no new mark", 7, false, 0, {"12"}, 7, 0, 1, "12", false, false},
        {"day 7 of week -1: no fish, its row's coins", 7, false, -1, {}, 7, 200, 2, "", true, false},
        {"row 0 shows as day 1", 0, false, 0, {}, 1, 20, 2, "", true, true},
        {"row 9 shows as day 7", 9, false, 1, {}, 7, 0, 1, "27", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DailyBonusView v = DailyBonusScene::MakeView(first, c.row, c.taken, c.owned, c.round);
        EXPECT_EQ(v.today, c.today);
        EXPECT_EQ(v.reward_coins, c.coins);
        EXPECT_EQ(v.reward_multiple, c.multiple);
        EXPECT_EQ(v.reward_fish, c.fish);
        EXPECT_EQ(v.video, c.video);
        EXPECT_EQ(v.day7_new_fish, c.day7_new);
        // The days array is checked for days 1 to 6; the day 7 mark has a field of its own.
        for (int day = 1; day <= 6; ++day) {
            const DailyBonusDayView& d = v.days[static_cast<std::size_t>(day - 1)];
            SCOPED_TRACE(day);
            // Each day is in one state. With day 4 taken, 1 to 4 are completed and 5 and 6 lie
            // ahead; with day 3 not taken, 1 and 2 are completed, 3 is today and 4 to 6 lie ahead.
            EXPECT_EQ(d.completed, day < v.today || (day == v.today && c.taken));
            EXPECT_EQ(d.next_reward, day > v.today);
            EXPECT_EQ(d.today, day == v.today && !c.taken);
            EXPECT_EQ(d.fish_day, day == 3);
        }
    }
    // Day 3's fish is new only while it lies ahead and is not owned.
    EXPECT_TRUE(DailyBonusScene::MakeView(first, 2, false, {}, 0).days[2].new_fish);
    EXPECT_FALSE(DailyBonusScene::MakeView(first, 2, false, {"1"}, 0).days[2].new_fish);
    EXPECT_FALSE(DailyBonusScene::MakeView(first, 5, false, {}, 0).days[2].new_fish);
}

TEST_F(DailyBonusTest, BadRowsAndUnknownFishReadSafely) {
    std::string table = Content("config/config/daily_bonus_config.csv");
    // The lengths 18 and 7 are those of the searched texts. If the table no longer held one of
    // them, find would give npos and replace would throw, so the test cannot pass on an undamaged
    // row.
    table.replace(table.find("first_week,1,2,20,"), 18, "first_week,1,0,-5,");
    table.replace(table.find("1#16#31"), 7, "../x#99");
    mx::log::ClearRecent();
    const DailyBonusConfig config = DailyBonusHelper::ParseConfig(table);
    ASSERT_TRUE(config.reward_configs_first);
    // A multiple of 0 is raised to 1, and coins of -5 become 0.
    EXPECT_EQ((*config.reward_configs_first)[0].multiple, 1);
    EXPECT_EQ((*config.reward_configs_first)[0].booster_coin, 0);
    // Neither id names a bundle: the fish day pays its coins instead.
    const DailyBonusView v = DailyBonusScene::MakeView(*config.reward_configs_first, 3, false, {}, 0);
    EXPECT_EQ(v.reward_fish, "");
    EXPECT_EQ(v.reward_coins, 40);
    EXPECT_TRUE(v.video);
    // Another round picks from the same list and still finds no usable fish, so the day shows
    // none.
    EXPECT_FALSE(DailyBonusScene::MakeView(*config.reward_configs_first, 3, false, {}, 1).days[2].fish);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "../x"));
}

}  // namespace
