// The lucky wheel's daily spins and its shipped slots, and the gate of the free-coins
// offer, on the game clock (including a clock set back).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameData.hpp"
#include "engine/DateTime.hpp"
#include "events/FeatureFixture.hpp"
#include "events/rewards/MyEarnFreeRewardHelper.hpp"
#include "events/rewards/WheelHelper.hpp"

namespace {

// Midnight at the start of the given January day, in ticks, the form in which the record stores
// its last wheel day.
std::int64_t Day(int day) {
    return mx::DateTime::FromCivil(2027, 1, day, 0, 0, 0).Ticks();
}

}  // namespace

// A later day sets the spins to 5 and does not add to what was left. An earlier day is stored but
// keeps the spins, so moving the clock back and forth gains nothing on the way back. A record
// without its bonus gets 2 more, once.
TEST(WheelRules, FiveSpinsADayAndTheOldRecordsBonusOnce) {
    struct Case {
        const char* what;
        std::int64_t saved_day;
        int spins_left;
        bool bonus_given;
        std::int64_t today;
        int spins;
        std::int64_t day_after;
        bool changed;
    };
    const Case cases[] = {
        {"a new day: 5, not 3 + 5", Day(9), 3, true, Day(10), 5, Day(10), true},
        {"the same day keeps what is left", Day(10), 3, true, Day(10), 3, Day(10), false},
        {"all spent today", Day(10), 0, true, Day(10), 0, Day(10), false},
        {"a week later: 5 once", Day(3), 0, true, Day(10), 5, Day(10), true},
        {"a clock set back: today, no refill", Day(12), 2, true, Day(10), 2, Day(10), true},
        {"an old record's first open day: 7", 0, 0, false, Day(10), 7, Day(10), true},
        {"an old record on a day already counted: +2", Day(10), 4, false, Day(10), 6, Day(10), true},
    };
    for (const Case& c : cases) {
        GameData data;
        data.daily_wheel_ticks = c.saved_day;
        data.remian_wheel_number = c.spins_left;
        data.is_level_up = c.bonus_given;
        // The return value says whether the record was changed.
        EXPECT_EQ(WheelHelper::DailySpins(data, c.today), c.changed) << c.what;
        EXPECT_EQ(data.remian_wheel_number, c.spins) << c.what;
        EXPECT_EQ(data.daily_wheel_ticks, c.day_after) << c.what;
        // The flag ends up set in every case, which keeps the bonus from being given again.
        EXPECT_TRUE(data.is_level_up) << c.what;
    }
    // The old record's next day: 5, the bonus gone.
    GameData old;
    // A default record has no bonus yet, so this first call gives 5 + 2 = 7 and the next day
    // replaces that with 5.
    WheelHelper::DailySpins(old, Day(10));
    WheelHelper::DailySpins(old, Day(11));
    EXPECT_EQ(old.remian_wheel_number, 5);
    // A new player's record has had its bonus.
    GameData fresh = GameData::LoadString("");
    WheelHelper::DailySpins(fresh, Day(10));
    EXPECT_EQ(fresh.remian_wheel_number, 5);
}

TEST(WheelRules, TheShippedWheelHasARowForEverySlotAndEveryPrizePicture) {
    WheelHelper::ParseConfig(FeatureFixture::Content("config/config/wheel_config.csv"));
    const std::string scene = FeatureFixture::Content("wheel/wheel/wheel_scene.prefab");
    int slots = 0;
    // Counts the quoted name in the scene's text; the closing quote keeps longer names that begin
    // the same way from counting.
    for (std::size_t at = scene.find("\"PrizeWheelSlot\""); at != std::string::npos;
         at = scene.find("\"PrizeWheelSlot\"", at + 1))
        ++slots;
    EXPECT_EQ(slots, 8);
    // Each slot needs its own row, so a different count ends the test.
    ASSERT_EQ(WheelHelper::normal_wheel_configs.size(), static_cast<std::size_t>(slots));
    for (const WheelConfig& row : WheelHelper::normal_wheel_configs) {
        EXPECT_TRUE(std::filesystem::exists(std::string(MX_SOURCE_DIR) + "/assets/bundles/wheel/wheel/" +
                                            row.string_prefab + ".prefab"))
            << row.string_prefab;
        // A row with no weight could never be won.
        EXPECT_GT(row.probability, 0) << row.string_prefab;
        // The row's index is its distance from the start of the vector. This works only because
        // the loop takes a reference; a copy would have an unrelated address.
        EXPECT_FALSE(WheelHelper::PrizeLines(static_cast<int>(&row - WheelHelper::normal_wheel_configs.data())).empty());
    }
    WheelHelper::ParseConfig("");
}

// The block covers 0 to 60 seconds after payment, both ends included. A time before the payment is
// not blocked, so a clock set back cannot lock the offer.
TEST(EarnFreeRewardRules, APaidOfferBlocksTheNextForAMinute) {
    const mx::DateTime paid = mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0);
    struct Case {
        const char* what;
        double seconds_after;
        bool blocked;
    };
    const Case cases[] = {
        {"at once", 0, true},       {"30 s later", 30, true},
        {"a minute later", 60, true}, {"61 s later", 61, false},
        {"a clock set back", -5, false}, {"a day later", 86400, false},
    };
    // The payment time is static, so it is set once for all cases and reset below.
    MyEarnFreeRewardHelper::date_time = paid;
    for (const Case& c : cases)
        EXPECT_EQ(MyEarnFreeRewardHelper::Blocked(paid.AddSeconds(c.seconds_after)), c.blocked) << c.what;
    MyEarnFreeRewardHelper::ResetForTests();
    EXPECT_FALSE(MyEarnFreeRewardHelper::Blocked(paid)) << "never paid in this run";
}
