/*
 * Tests that MySystemHelper keeps its own time: it starts from the wall clock, advances with the
 * realtime source, and shifts only by AdjustServerTime. Both sources are replaced by fields that
 * the tests move by hand, and ResetForTests stands for a new process.
 */
#include "framework/MySystemHelper.hpp"

#include <gtest/gtest.h>

#include "engine/Time.hpp"
#include "engine/WallClock.hpp"

namespace {

using mx::DateTime;
using mx::TimeSpan;

class MySystemHelperTest : public ::testing::Test {
protected:
    // The sources go in before the reset, so the new start is read from the fake clocks.
    void SetUp() override {
        mx::Time::SetRealtimeSource([this] { return realtime_; });
        mx::WallClock::SetSource([this] { return wall_; });
        MySystemHelper::ResetForTests();
    }
    // The lambdas capture this fixture, so they are removed before it is destroyed.
    void TearDown() override {
        MySystemHelper::ResetForTests();
        mx::Time::SetRealtimeSource({});
        mx::WallClock::SetSource({});
    }

    double realtime_ = 100.3;
    DateTime wall_ = DateTime::FromCivil(2026, 12, 27, 13, 0, 0);
};

TEST_F(MySystemHelperTest, DeviceClockChangesAreNotSeenUntilRestart) {
    const DateTime start = wall_;
    EXPECT_EQ(MySystemHelper::Now(), start);
    realtime_ += 30;
    wall_ = wall_.AddHours(5);  // the player moves the device clock
    EXPECT_EQ(MySystemHelper::Now(), start.AddSeconds(30));
    wall_ = start.AddDays(-3);
    EXPECT_EQ(MySystemHelper::Now(), start.AddSeconds(30));

    MySystemHelper::ResetForTests();  // a new process
    EXPECT_EQ(MySystemHelper::Now(), wall_);
}

TEST_F(MySystemHelperTest, OffsetsMoveTheClockExactly) {
    realtime_ += 12.345678;
    const DateTime base = MySystemHelper::Now();
    // Each pair is a step and the running total after it: +1 day, then -1 day gives zero; -90
    // minutes, then +1.5 hours gives zero again.
    const std::pair<TimeSpan, TimeSpan> steps[] = {
        {TimeSpan::FromDays(1), TimeSpan::FromDays(1)},
        {TimeSpan::FromDays(-1), TimeSpan::Zero()},
        {TimeSpan::FromMinutes(-90), TimeSpan::FromMinutes(-90)},
        {TimeSpan::FromHours(1.5), TimeSpan::Zero()},
        {TimeSpan::FromDays(-400), TimeSpan::FromDays(-400)},
    };
    for (const auto& [step, total] : steps) {
        MySystemHelper::AdjustServerTime(step);
        EXPECT_EQ(MySystemHelper::Now() - base, total) << step.TotalSeconds();
    }
    MySystemHelper::ResetForTests();
    EXPECT_EQ(MySystemHelper::Offset(), 0);
    EXPECT_EQ(MySystemHelper::Now(), wall_);
}

// Forty days of running: a single-precision sum would be off by a quarter of a second.
TEST_F(MySystemHelperTest, LongRunsDoNotDrift) {
    const DateTime start = MySystemHelper::Now();
    realtime_ += 40 * 86400.0 + 0.1;
    MySystemHelper::AdjustServerTime(TimeSpan::FromDays(1));
    const double seconds = (MySystemHelper::Now() - start).TotalSeconds();
    // Forty days of running plus the one-day offset make 41 days, and the extra 0.1 s must
    // survive.
    EXPECT_NEAR(seconds, 41 * 86400.0 + 0.1, 1e-6);
}

}  // namespace
