/*
 * Posts actions with delays to the static CallbackQueue and moves a test clock by hand to see when
 * they run. The clock object comes first in each test, and nothing posted runs until it is
 * advanced or pumped.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "PlatformTestClock.hpp"

using mx::platform::CallbackQueue;

TEST(CallbackQueue, RunsDueActionsInDueOrderAndKeepsLaterOnes) {
    PlatformTestClock clock;
    std::string order;
    CallbackQueue::Post(2, [&] { order += "c"; });
    CallbackQueue::Post(1, [&] { order += "b"; });
    CallbackQueue::Post(0, [&] { order += "a"; });
    CallbackQueue::Post(1, [&] { order += "B"; });  // same due time: posting order
    // At 1.5 the delays 0, 1 and 1 are due and 2 is not; one more second reaches 2.5 and releases
    // it.
    clock.Advance(1.5);
    EXPECT_EQ(order, "abB");
    EXPECT_EQ(CallbackQueue::PendingCount(), 1u);
    clock.Advance(1);
    EXPECT_EQ(order, "abBc");
}

TEST(CallbackQueue, AnswerPostedWhileRunningWaitsForTheNextPump) {
    PlatformTestClock clock;
    int runs = 0;
    CallbackQueue::Post(0, [&] {
        ++runs;
        CallbackQueue::Post(0, [&] { ++runs; });
    });
    clock.Pump();
    EXPECT_EQ(runs, 1);
    clock.Pump();
    EXPECT_EQ(runs, 2);
}

TEST(CallbackQueue, ThrowingAnswerIsLoggedAndTheRestStillRun) {
    PlatformTestClock clock;
    bool later_ran = false;
    CallbackQueue::Post(0, [] { throw std::runtime_error("boom"); });
    CallbackQueue::Post(0, [&] { later_ran = true; });
    clock.Pump();
    EXPECT_TRUE(later_ran);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "boom"));
}
