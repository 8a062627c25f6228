// Save-the-fish's hub rule (the round grid, the button's visibility), its extension and its
// completion, on the shipped table: a round may start in the first two days of each week
// from Monday 00:00, runs 48 h, targets 3, 4, 5 wins.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/GameData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/FeatureFixture.hpp"
#include "screens/BoosterHelper.hpp"

namespace {

class SaveFishTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        // The parsed table is kept twice: tests hand the member to Refresh, sometimes altered,
        // while PayDelay, Complete and CreditCount take no config argument and can only find it in
        // the static.
        config = SaveFishHelper::ParseConfig(Content("save_fish/save_fish/save_fish_config.csv"));
        SaveFishHelper::save_fish_config = config;
    }
    void TearDown() override {
        // Statics outlive a test, so the helper's state is reset here, before the base fixture is
        // taken down.
        SaveFishHelper::ResetForTests();
        FeatureFixture::TearDown();
    }
    // January 2027: the 4th is a Monday.
    static mx::DateTime Jan(int day, int hour = 0) { return mx::DateTime::FromCivil(2027, 1, day, hour, 0); }
    // Round 0, started on Monday 4 January at 10:00.
    static SaveFishData Round(int count = 0) {
        SaveFishData d;
        d.save_fish_start = true;
        d.round_number = 0;
        // A round has two ends. This one closes the start window, at the midnight that begins
        // Wednesday; the next is when the round itself runs out, 48 hours after its 10:00 start.
        d.limit_ticks = Jan(6).Ticks();
        d.real_end_ticks = Jan(6, 10).Ticks();
        d.collect_count = count;
        return d;
    }
    SaveFishConfig config;
};

TEST_F(SaveFishTest, TheHubRuleStartsOneRoundAPeriodAndShowsTheButtonWhileItMatters) {
    // Takes the record by value, so the change touches a copy, and wraps it in the optional that a
    // case expects.
    auto with = [](SaveFishData d, auto change) {
        change(d);
        return std::optional<SaveFishData>(d);
    };
    // The start flag claims a round while its number is negative. Refresh must treat such a record
    // as absent and begin at round 0.
    SaveFishData damaged;
    damaged.save_fish_start = true;
    damaged.round_number = -3;
    damaged.limit_ticks = Jan(6).Ticks();
    struct Case {
        const char* what;
        std::optional<SaveFishData> data;
        mx::DateTime now;
        // Wins not yet in the record. Two counted and one pending reach round 0's target of 3,
        // which keeps the button visible after time is up.
        int pending;
        bool shown, started;
        int round;
        std::int64_t window_end, round_end;
    };
    // Marks an end that a case does not check. Zero cannot serve, because it is a real
    // expectation: a new player on a Wednesday gets a record with both ends at 0.
    const std::int64_t none = -1;
    // Round 0 belongs to the week of Monday the 4th, so an unfinished one can hold the button
    // until the 11th. Numbers count rounds started, not weeks passed: after the skipped week of
    // the 11th, the start on Tuesday the 19th is round 1. A record without a round has number -1,
    // so the first start makes it 0.
    const Case cases[] = {
        {"a new player on a Wednesday: no round this week", std::nullopt, Jan(6, 10), 0, false, false, -1, 0, 0},
        {"a new player on a Monday: a round of 48 h from now", std::nullopt, Jan(4, 10), 0, true, true, 0,
         Jan(6).Ticks(), Jan(6, 10).Ticks()},
        {"Tuesday's last hour still starts one", std::nullopt, Jan(5, 23), 0, true, true, 0, Jan(6).Ticks(),
         Jan(7, 23).Ticks()},
        {"running in its window", Round(1), Jan(5), 0, true, false, 0, none, none},
        {"clock set back: the round runs on, no second one", Round(1), Jan(2), 0, true, false, 0, none, none},
        {"running past its window", Round(1), Jan(6, 9), 0, true, false, 0, none, none},
        {"freed in its window: hidden, no new round", with(Round(3), [](auto& d) { d.completed = true; }),
         Jan(5), 0, false, false, 0, none, none},
        {"freed after its window, before its end: hidden",
         with(Round(3), [](auto& d) { d.completed = true; }), Jan(6, 5), 0, false, false, 0, none, none},
        {"the fish waits for the deal just won", Round(2), Jan(9), 1, true, false, 0, none, none},
        {"the fish waits, counted", Round(3), Jan(10, 23), 0, true, false, 0, none, none},
        {"time up while away, never offered: shown until the period ends", Round(1), Jan(10, 23), 0, true, false,
         0, none, none},
        {"time up, offered already: hidden", with(Round(1), [](auto& d) { d.delay_tutorial = true; }), Jan(8),
         0, false, false, 0, none, none},
        {"the next period's Monday: the offer is gone, a new round", Round(1), Jan(11, 9), 0, true, true, 1,
         Jan(13).Ticks(), Jan(13, 9).Ticks()},
        {"a skipped period: the week after, on its Tuesday",
         with(Round(3), [](auto& d) { d.completed = true; }), Jan(19, 8), 0, true, true, 1, Jan(20).Ticks(),
         Jan(21, 8).Ticks()},
        {"a skipped period's Wednesday: nothing", with(Round(3), [](auto& d) { d.completed = true; }),
         Jan(13, 8), 0, false, false, 0, none, none},
        {"extended and used up: hidden",
         with(Round(1), [](auto& d) { d.delayed = d.delay_tutorial = true; }), Jan(9), 0, false, false, 0, none,
         none},
        {"a damaged round is made anew (and starts in its window)", damaged, Jan(4, 10), 0, true, true, 0,
         Jan(6).Ticks(), Jan(6, 10).Ticks()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveFishHub hub = SaveFishHelper::Refresh(config, 8, c.now, c.data, c.pending);
        EXPECT_EQ(hub.shown, c.shown);
        EXPECT_EQ(hub.started, c.started);
        // Holds even where no round could start: the flag says that a record exists, not that a
        // round is running.
        EXPECT_TRUE(hub.data.save_fish_start);
        EXPECT_EQ(hub.data.round_number, c.round);
        if (c.window_end != none) {
            EXPECT_EQ(hub.data.limit_ticks, c.window_end);
        }
        if (c.round_end != none) {
            EXPECT_EQ(hub.data.real_end_ticks, c.round_end);
        }
        // A new round carries over neither wins nor flags, even when the record before it was
        // completed with 3 wins.
        if (c.started) {
            EXPECT_EQ(hub.data.collect_count, 0);
            EXPECT_FALSE(hub.data.completed || hub.data.delayed || hub.data.delay_tutorial || hub.data.play_tutorial);
        }
    }
    // The time is a Monday that starts a round for a player with 8 wins, so the win count alone
    // makes the difference.
    const SaveFishHub locked = SaveFishHelper::Refresh(config, 7, Jan(4, 10), std::nullopt, 0);
    EXPECT_FALSE(locked.shown || locked.started || locked.replaced) << "below 8 wins nothing changes";
    // On the 5th this round is still running, so the zeros come from correcting the stored counts,
    // not from starting afresh.
    SaveFishData negative = Round(-4);
    negative.show_collect_count = -2;
    const SaveFishHub read = SaveFishHelper::Refresh(config, 8, Jan(5), negative, 0);
    EXPECT_EQ(read.data.collect_count, 0);
    EXPECT_EQ(read.data.show_collect_count, 0);
}

TEST_F(SaveFishTest, TheGridKeepsItsFirstMondayAtOtherIntervals) {
    // Every 3 days with a 2-day window, laid from Monday 4 January.
    SaveFishConfig every3 = config;
    // Cells now begin on the 4th, 7th and 10th, each open for two days and closed on its third.
    // The 6th at noon therefore falls in the first cell after its window has shut.
    every3.interval_time = 3;
    // Each case starts from this same record, whose fish is freed and whose time ran out on the
    // 6th at 10:00, so no case depends on the one before.
    SaveFishData done = Round(3);
    done.completed = true;
    const struct {
        mx::DateTime now;
        bool started;
        std::int64_t window_end;
    } cases[] = {
        {Jan(6, 12), false, 0},               // the 4th's cell, past its window
        {Jan(7, 1), true, Jan(9).Ticks()},    // the 7th's cell
        {Jan(8, 23), true, Jan(9).Ticks()},   // its last hour
        {Jan(9, 1), false, 0},                // its third day
        {Jan(10, 6), true, Jan(12).Ticks()},  // the 10th's
    };
    for (const auto& c : cases) {
        const SaveFishHub hub = SaveFishHelper::Refresh(every3, 8, c.now, done, 0);
        EXPECT_EQ(hub.started, c.started) << c.now.Day();
        // Where nothing starts, the table's 0 is only a filler and is not compared.
        if (c.started) {
            EXPECT_EQ(hub.data.limit_ticks, c.window_end) << c.now.Day();
        }
    }
}

TEST_F(SaveFishTest, TheExtensionIsPaidOnceAndOnlyWhenTheTimeIsUp) {
    GameData& data = GameData::Get();
    data.save_fish_data = Round(1);
    const std::string coins(BoosterHelper::kCoins);
    BoosterHelper::RecordBooster(coins, 150, 1, false);
    // Read after the grant, so the checks on the price do not depend on the balance the fixture
    // starts with.
    const int held = BoosterHelper::GetBoosterNumber(coins);
    using Pay = SaveFishHelper::Pay;
    // The start window closed at midnight, but the round runs until 10:00; the extension waits for
    // that second end.
    EXPECT_EQ(SaveFishHelper::PayDelay(Jan(6, 9)), Pay::Refused) << "the round still runs";
    EXPECT_EQ(SaveFishHelper::PayDelay(Jan(6, 11)), Pay::Paid);
    // Twelve hours are added from the moment of payment, 11:00, not from the old end at 10:00,
    // which would give 22:00.
    EXPECT_EQ(data.save_fish_data->real_end_ticks, Jan(6, 23).Ticks());
    EXPECT_TRUE(data.save_fish_data->delayed);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(coins), held - 100);
    // By midnight the extended round is over as well, so the refusal comes from the earlier
    // extension and not from time remaining. The balance must stay as it was.
    EXPECT_EQ(SaveFishHelper::PayDelay(Jan(7)), Pay::Refused) << "a second extension";
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(coins), held - 100);

    data.save_fish_data = Round(3);
    // This fresh record has not been extended and its time is up, which leaves completion as the
    // reason to refuse.
    data.save_fish_data->completed = true;
    EXPECT_EQ(SaveFishHelper::PayDelay(Jan(7)), Pay::Refused) << "a freed fish";
}

TEST_F(SaveFishTest, CompletionFreesTheFishOnceAndDropsSurplusWins) {
    FishConfig fish;
    fish.string_fish = "13";
    // Listed before Complete runs, under the same id that the final count looks for.
    MyAquariumHelper::marivexes.push_back(fish);
    GameData& data = GameData::Get();
    data.save_fish_data = Round(2);
    EXPECT_FALSE(SaveFishHelper::Complete()) << "below the target";
    // Two more than round 0's target of 3; completion cuts the count back to the target.
    data.save_fish_data->collect_count = 5;
    EXPECT_TRUE(SaveFishHelper::Complete());
    EXPECT_TRUE(data.save_fish_data->completed);
    EXPECT_EQ(data.save_fish_data->collect_count, 3);
    // The count still meets the target here, so it is the completed flag that stops a second
    // completion and a second copy of the fish.
    EXPECT_FALSE(SaveFishHelper::Complete()) << "once";
    const auto owned = MyAquariumHelper::GetFishes();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "13"), 1);
}

TEST_F(SaveFishTest, AWinIsCountedInTheRecordAtOnce) {
    GameData& data = GameData::Get();
    // Crediting does not create a record when there is none.
    SaveFishHelper::CreditCount(1);
    EXPECT_FALSE(data.save_fish_data) << "no round: nothing";
    data.save_fish_data = Round(1);
    // Set to show that CreditCount adds its argument and not this number: crediting 0 leaves the
    // record at 1, and crediting 2 makes it 3, not 4. By then this counter must be back at 0.
    SaveFishHelper::completed_number = 1;
    SaveFishHelper::CreditCount(0);
    EXPECT_EQ(data.save_fish_data->collect_count, 1);
    SaveFishHelper::CreditCount(2);
    EXPECT_EQ(data.save_fish_data->collect_count, 3);
    EXPECT_EQ(SaveFishHelper::completed_number, 0);
}

}  // namespace
