/*
 * Exercises a static queue of callbacks that open popups one at a time. `UpdateStack` runs entries
 * in sort order until one answers true, meaning it opened something, and the rest wait for the
 * next run. String tokens in `stack_strings` hold the whole queue still, and a delay holds such a
 * token together with input until its timer ends. `BanndingScene` ties the queue to a hub, so that
 * closing a popup and showing the hub again starts the next run after a short wait.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MyStackHelper.hpp"
#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/HandSystemHelper.hpp"
#include "framework/SceneFixture.hpp"

namespace {

using Strings = std::vector<std::string>;

class MyStackHelperTest : public SceneFixture {
protected:
    // Queue and tokens are static and outlast a test, so they are emptied on both sides. Entries
    // made by `Note` also capture the fixture and must not remain queued after it is gone.
    MyStackHelperTest() { MyStackHelper::ClearStack(); }
    ~MyStackHelperTest() override { MyStackHelper::ClearStack(); }

    // An entry that notes its name when it runs and answers `opened`.
    StackMethod Note(const std::string& name, bool opened = false) {
        // The name is copied, since the entry runs long after the caller's string may have gone.
        return [this, name, opened] {
            ran.push_back(name);
            return opened;
        };
    }
    // Not the opposite of `InputFree`: when only one of the two handlers is busy both answer
    // false, so a token given to or taken from just one of them fails either check.
    static bool InputHeld() { return EscapeInputHelper::IsBusying() && HandSystemHelper::IsBusying(); }
    static bool InputFree() { return !EscapeInputHelper::IsBusying() && !HandSystemHelper::IsBusying(); }

    MySceneManager* def() { return MySceneManager::GetDefault(); }
    // The hub opened and settled, with the queue bound to it.
    BaseScene* OpenBoundHub() {
        // The hub settles before it is bound. Binding runs the queue at once, so whatever a test
        // queued earlier runs inside this call.
        BaseScene* hub = Navigate(def(), "base_screen.prefab");
        h.Seconds(1);
        MyStackHelper::BanndingScene(hub);
        return hub;
    }
    // Closes the top popup and runs until the screen below is "Showed" again.
    void CloseTopUntilShowed(BaseScene* hub) {
        // Needs a popup on top, or the hub itself would be closed. Returns as soon as the hub is
        // shown, before the queue's wait is over, so callers can time that wait from here.
        def()->Close(def()->GetTopScene(), Out(), In(), In());
        h.RunUntil([hub] { return hub->SceneState == BaseScene::_Showed; }, 5, "hub shown again");
    }

    Strings ran;
};

}  // namespace

// Lower orders run first and equal ones keep the order they were added in, which is why "max"
// comes last though it was queued second. Inserts go ahead of them all, the latest in front.
TEST_F(MyStackHelperTest, RunsBySortOrderWithInsertsFirstLastInsertedFirst) {
    MyStackHelper::AppendStack(Note("first 0"), 0);
    MyStackHelper::AppendStack(Note("max"), INT_MAX);
    MyStackHelper::AppendStack(Note("second 0"), 0);
    MyStackHelper::InsertStack(Note("inserted"));
    MyStackHelper::InsertStack(Note("inserted later"));
    EXPECT_TRUE(ran.empty()) << "queuing does not run";

    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"inserted later", "inserted", "first 0", "second 0", "max"}));
    EXPECT_TRUE(MyStackHelper::queued_stacks.empty());
}

TEST_F(MyStackHelperTest, StopsAtTheEntryThatOpensAndLaterAdditionsWaitForTheNextRun) {
    MyStackHelper::AppendStack([this] {
        ran.push_back("a");
        // The lowest possible order would put this entry ahead of "opens" if it could join the
        // current run. It has to wait all the same.
        MyStackHelper::AppendStack(Note("added while running"), INT_MIN);
        return false;
    });
    MyStackHelper::AppendStack(Note("opens", true));
    MyStackHelper::AppendStack(Note("c"));

    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"a", "opens"}));
    // The two left are "added while running" and "c", and the next run takes them in that order
    // because of `INT_MIN`.
    ASSERT_EQ(MyStackHelper::queued_stacks.size(), 2u) << "the opener left the queue before it ran";

    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"a", "opens", "added while running", "c"}));
}

TEST_F(MyStackHelperTest, HeldDelayTokensKeepTheQueueStill) {
    MyStackHelper::AppendStack(Note("entry"));
    // A string adds a hold instead of an entry. Holds are counted, so two of the same name need
    // two deletes.
    MyStackHelper::AppendStack(std::string("download"));
    MyStackHelper::AppendStack(std::string("download"));
    // Releasing a name that is not held changes nothing.
    MyStackHelper::DeleteStack("never held");

    MyStackHelper::UpdateStack();
    MyStackHelper::DeleteStack("download");
    MyStackHelper::UpdateStack();
    EXPECT_TRUE(ran.empty()) << "one release frees one occurrence";
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 1u);

    MyStackHelper::DeleteStack("download");
    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"entry"}));
}

TEST_F(MyStackHelperTest, ThrowingEntryStopsTheRunAndTheRestStaysQueued) {
    MyStackHelper::AppendStack(Note("a"));
    // The exception is logged and does not reach the caller of `UpdateStack`. The entry has
    // already left the queue, so it cannot block later runs by throwing again.
    MyStackHelper::AppendStack([]() -> bool { throw std::runtime_error("broken offer"); });
    MyStackHelper::AppendStack(Note("c"));

    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"a"}));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "broken offer"));
    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"a", "c"})) << "the thrower is gone, the rest runs next time";
}

TEST_F(MyStackHelperTest, EntriesThatRunOrClearTheQueueThemselvesRunNothingTwice) {
    MyStackHelper::AppendStack([this] {
        ran.push_back("runs the queue");
        // The inner run goes on with "b" and stops at "c", which opens. The outer run must then
        // stop too, although its own entry answers false, or "d" would run over what "c" opened.
        MyStackHelper::UpdateStack();
        return false;
    });
    MyStackHelper::AppendStack(Note("b"));
    MyStackHelper::AppendStack(Note("c", true));
    MyStackHelper::AppendStack(Note("d"));
    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"runs the queue", "b", "c"}));
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 1u);

    ran.clear();
    MyStackHelper::ClearStack();
    MyStackHelper::AppendStack([this] {
        ran.push_back("leaves the hub");
        // The entry answers false, which normally lets the next one run, but "dropped" is gone by
        // then. A run therefore must not carry on from entries it collected beforehand.
        MyStackHelper::ClearStack();
        return false;
    });
    MyStackHelper::AppendStack(Note("dropped"));
    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"leaves the hub"}));
}

TEST_F(MyStackHelperTest, DelayEntryPausesTheQueueWithInputHeld) {
    BaseScene* hub = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    mx::Node* button = hub->node()->Find("main_canvas/root/hub_button");
    auto clicks = CountClicks(button);

    // The checks sit on either side of the 1.5 seconds: nothing has run after 1.3, and everything
    // has by 1.6.
    MyStackHelper::AppendDelayStack(1.5f);
    MyStackHelper::AppendStack(Note("a"));
    MyStackHelper::AppendStack(Note("b"));
    MyStackHelper::UpdateStack();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(InputHeld());

    Tap(button);
    MyStackHelper::UpdateStack();  // held by the delay's token
    h.Seconds(1.3);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(*clicks, 0) << "touches are off during the pause";

    h.Seconds(0.3);
    // Nobody called `UpdateStack` after the pause: the end of the delay gives back its token and
    // input, then runs the rest itself.
    EXPECT_EQ(ran, (Strings{"a", "b"}));
    EXPECT_TRUE(InputFree());
    Tap(button);
    EXPECT_EQ(*clicks, 1);
}

// Clearing drops the tokens but not the timers. Each timer still runs out, calls its action if it
// has one, and releases a token that is no longer there without harm.
TEST_F(MyStackHelperTest, DelayWhoseTokenWasClearedStillEndsAndCallsItsAction) {
    int called = 0;
    MyStackHelper::DelayStack(1.0f, [&] { ++called; });
    MyStackHelper::DelayStack(1.0f, nullptr);
    EXPECT_EQ(MyStackHelper::stack_strings.size(), 2u);
    MyStackHelper::ClearStack();

    h.Seconds(1.2);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(MyStackHelper::stack_strings.empty());
    EXPECT_TRUE(InputFree());
}

TEST_F(MyStackHelperTest, InputBusyTokensAreGuidsHeldByBothHandlers) {
    int back = 0;
    EscapeInputHelper::Append(
        [&] {
            ++back;
            return true;
        },
        100);
    std::string token;
    // The token is handed back through the argument, and the caller must keep it, since
    // `DeleteInputBusy` needs the same string to free both handlers.
    MyStackHelper::AppendInputBusy(token);
    EXPECT_TRUE(mx::Guid::IsWellFormed(token));
    EXPECT_TRUE(InputHeld());
    h.Input().PressBack();
    h.Frames(2);
    // A press made while input is held is lost, not saved up: after the second press below the
    // count is 1, not 2.
    EXPECT_EQ(back, 0);

    MyStackHelper::DeleteInputBusy(token);
    EXPECT_TRUE(InputFree());
    h.Input().PressBack();
    h.Frames(2);
    EXPECT_EQ(back, 1);

    // A stopped timer gives its token back rather than leaving input off for good.
    int action = 0;
    MyStackHelper::AppendInputBusy(5.0f, [&] { ++action; });
    EXPECT_TRUE(InputHeld());
    mx::TweenManager::Get().KillAll();
    h.Frames(2);
    EXPECT_TRUE(InputFree());
    // The action belongs to a timer that ran its full time. Stopping it early frees input but does
    // not call the action.
    EXPECT_EQ(action, 0);
}

TEST_F(MyStackHelperTest, HubShownAgainRunsTheQueueAfterTheWaitUnlessCoveredMeanwhile) {
    MyStackHelper::AppendStack([this] {
        Pop(def(), "dialog_a.prefab");
        ran.push_back("popup");
        return true;
    });
    MyStackHelper::AppendStack([this] {
        Pop(def(), "dialog_b.prefab");
        ran.push_back("second popup");
        return true;
    });
    BaseScene* hub = OpenBoundHub();
    EXPECT_EQ(ran, (Strings{"popup"})) << "binding runs the queue at once";
    h.Seconds(1);

    CloseTopUntilShowed(hub);
    h.Seconds(0.3);
    // The wait lies between these two checks: no run 0.3 seconds after the hub is shown, and one
    // by 0.5.
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(InputHeld()) << "input waits with the queue";
    h.Seconds(0.2);
    EXPECT_EQ(ran, (Strings{"popup", "second popup"}));
    h.Seconds(1);

    // Another popup within the wait: the run is skipped, its close runs the queue instead.
    MyStackHelper::AppendStack(Note("after both"));
    CloseTopUntilShowed(hub);
    // Still inside the wait, so the new popup covers the hub before the pending run is due.
    h.Seconds(0.2);
    Pop(def(), "dialog_a.prefab");
    h.Seconds(1);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 1u);

    CloseTopUntilShowed(hub);
    h.Seconds(0.5);
    EXPECT_EQ(ran.back(), "after both");
}

TEST_F(MyStackHelperTest, RebindingKeepsTheHubsOtherListenersAndRunsOncePerShow) {
    BaseScene* hub = Navigate(def(), "base_screen.prefab");
    h.Seconds(1);
    auto trace = Trace(hub);
    // Taken after `Trace` has added its own listener, so the one extra below is the queue's alone,
    // and the second binding must have replaced the first.
    const std::size_t before = hub->events.ListenerCount();
    MyStackHelper::BanndingScene(hub);
    MyStackHelper::BanndingScene(hub);
    EXPECT_EQ(hub->events.ListenerCount(), before + 1);

    MyStackHelper::AppendStack([this] {
        Pop(def(), "dialog_a.prefab");
        ran.push_back("popup");
        return true;
    });
    MyStackHelper::UpdateStack();
    h.Seconds(1);
    MyStackHelper::AppendStack(Note("a"));
    // Opens on purpose: it ends the first run, so a second run caused by a double binding would go
    // on and leave "c" in `ran`.
    MyStackHelper::AppendStack(Note("b", true));
    MyStackHelper::AppendStack(Note("c"));
    CloseTopUntilShowed(hub);
    h.Seconds(0.5);
    EXPECT_EQ(ran, (Strings{"popup", "a", "b"})) << "one run per show, not one per binding";
    ASSERT_FALSE(trace->empty());
    EXPECT_EQ(trace->back(), "Showed") << "the other listener still hears the hub";
}

TEST_F(MyStackHelperTest, KilledDelayTimerFreesTheQueueAndInput) {
    MyStackHelper::AppendDelayStack(5.0f);
    MyStackHelper::AppendStack(Note("a"));
    MyStackHelper::UpdateStack();
    // The entry after the delay is not counted here; the one token belongs to the delay that has
    // just started.
    ASSERT_EQ(MyStackHelper::stack_strings.size(), 1u);
    EXPECT_TRUE(ran.empty());

    // Killing every tween (a screen change does) ends the delay's timer early.
    mx::TweenManager::Get().KillAll();
    h.Frames(2);
    EXPECT_TRUE(MyStackHelper::stack_strings.empty()) << "the queue must not stay held for good";
    EXPECT_TRUE(InputFree());
    MyStackHelper::UpdateStack();
    EXPECT_EQ(ran, (Strings{"a"}));
}
