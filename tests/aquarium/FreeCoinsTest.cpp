// Free coins from tapping fish: the allowance's timeline on the game clock, its guards
// against table values and stored times at the clock's ends, and what each grant saves.

#include <climits>
#include <string>

#include "aquarium/FreeCoinsHelper.hpp"
#include "events/FeatureFixture.hpp"
#include "framework/StringExtension.hpp"
#include "screens/BoosterHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

constexpr std::int64_t kHour = mx::TimeSpan::kTicksPerHour;

class FreeCoinsTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        BoosterHelper::ResetForTests();
    }
    void TearDown() override {
        BoosterHelper::ResetForTests();
        FeatureFixture::TearDown();
    }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    // One tap that asks for coins; the coins it paid.
    static int Tap() {
        const int before = Coins();
        FreeCoinsHelper::TriggerAppendCoinsWithClick({1, 2, 0});
        return Coins() - before;
    }
    static void Advance(double seconds) { MySystemHelper::AdjustServerTime(mx::TimeSpan::FromSeconds(seconds)); }
    GameData Stored() const {
        return GameData::LoadString(StringExtension::FromBase64(store_->GetString(GameData::kPreferenceKey)));
    }

    // The coins fly on a hub when there is one: the grant looks for it in a running app.
    AppHarness harness_;
};

TEST_F(FreeCoinsTest, ANewPlayerGetsThreeGrantsThenOneAnHour) {
    const std::int64_t start = MySystemHelper::Now().Ticks();
    struct Step {
        const char* when;
        double advance_seconds;
        int paid;
        std::int64_t stored_after;  // hours from the start
    };
    const Step steps[] = {
        {"first tap", 0, 10, -1},
        {"second tap", 0, 10, 0},
        {"third tap: the stored time catches up", 0, 10, 1},
        {"a fourth in the same hour", 0, 0, 1},
        {"59 minutes on", 59 * 60, 0, 1},
        {"an hour on", 60, 10, 2},
        {"at once again", 0, 0, 2},
        {"the clock moved back", -3 * 3600.0, 0, 2},
        {"not yet past the stored time", 2 * 3600.0, 0, 2},
        {"an hour short of it", 3600, 0, 2},
        {"at it", 3600, 10, 3},
        {"away for a day: the bank is full", 24 * 3600.0, 10, 25},
        {"then the bank", 0, 10, 26},
        {"then the last, caught up with the clock", 0, 10, 27},
        {"and no more", 0, 0, 27},
    };
    for (const Step& step : steps) {
        Advance(step.advance_seconds);
        EXPECT_EQ(Tap(), step.paid) << step.when;
        EXPECT_EQ(GameData::Get().free_coins_ticks, start + step.stored_after * kHour) << step.when;
    }
    // Each grant reached storage with its coins at the frame's end.
    harness_.Frames(1);
    const GameData saved = Stored();
    EXPECT_EQ(saved.free_coins_ticks, GameData::Get().free_coins_ticks);
    for (const BoosterConfig& line : saved.booster_configs)
        if (line.booster == BoosterHelper::kCoins) {
            EXPECT_EQ(line.number, Coins());
        }
}

TEST_F(FreeCoinsTest, NoBankMeansOneGrantEachTimeTheStoredTimeIsReached) {
    FreeCoinsHelper::coins_number_limit = 0;
    EXPECT_EQ(Tap(), 10);
    EXPECT_EQ(Tap(), 0);
    Advance(3600);
    EXPECT_EQ(Tap(), 10);
    EXPECT_EQ(Tap(), 0);
}

TEST_F(FreeCoinsTest, TimesAtTheClocksEndsClampInsteadOfOverflowing) {
    struct Case {
        const char* name;
        int hours, limit;
        std::int64_t stored;
        bool due;
        std::int64_t next;  // ticks after a grant
    };
    const std::int64_t now = MySystemHelper::Now().Ticks();
    const Case cases[] = {
        {"hours times the bank past the int range", INT_MAX, INT_MAX, 0, true, mx::DateTime::kMaxTicks},
        {"a stored time past the clock's end", 1, 2, LLONG_MAX, false, 0},
        {"a negative stored time", 1, 2, -5, true, now - kHour},
        {"hours past the clock's range", INT_MAX, 1, now, true, mx::DateTime::kMaxTicks},
    };
    for (const Case& c : cases) {
        FreeCoinsHelper::hours_number = c.hours;
        FreeCoinsHelper::coins_number_limit = c.limit;
        mx::DateTime next;
        ASSERT_EQ(FreeCoinsHelper::NextGrant(MySystemHelper::Now(), c.stored, next), c.due) << c.name;
        if (c.due) {
            EXPECT_EQ(next.Ticks(), c.next) << c.name;
        }
    }
}

}  // namespace
