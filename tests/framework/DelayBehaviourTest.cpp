/*
 * Runs delayed actions under an AppHarness and checks on which frame they fire, how often, and
 * when they are dropped. The first group schedules work through a component, whose pending waits,
 * loops and web callbacks end when its node goes inactive. The second group uses MyDelayHelper,
 * which keeps one node per style name under a "delays" root, holds a due time on the wall clock
 * and removes the node after firing. Each test arms an action, moves the harness forward and
 * compares counters or a journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/WebRequest.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MyDelayHelper.hpp"
#include "framework/MySystemHelper.hpp"
#include "support/AppHarness.hpp"

// Counters that actions write to are declared before the harness, which outlives them
// otherwise and cancels (never calls) the pending actions at its end.

namespace {

using ::testing::ElementsAre;

// An empty subclass is enough, as all scheduling lives in the base and is reached the way a game
// component would reach it.
class Delayer : public DelayBehaviour {};

TEST(DelayBehaviour, NothingStartsOnAnInactiveNodeNotEvenAfterActivation) {
    int calls = 0;
    AppHarness h;
    auto* node = mx::Node::Create("d");
    auto* d = node->AddComponent<Delayer>();
    // Deactivated before the first request, so each of the four forms is refused outright and
    // returns a false value instead of being queued.
    node->SetActive(false);
    auto count = [&calls] { ++calls; };
    EXPECT_FALSE(d->DelayDo(0.1, count));
    EXPECT_FALSE(d->DelayDo(count));
    EXPECT_FALSE(d->DelayDo(mx::WaitRealSeconds(0.1), count));
    EXPECT_FALSE(d->LoopDelayDo(count));
    node->SetActive(true);
    // Three seconds exceed every wait asked for above and would also bring several calls of the
    // one-second loop.
    h.Seconds(3);
    EXPECT_EQ(calls, 0);
}

TEST(DelayBehaviour, EachWaitRunsTheActionOnceOnItsClock) {
    std::vector<std::string> j;
    AppHarness h;
    // At double speed one second of game time passes in 30 frames and one real second in 60, which
    // sets the two clocks apart in the expected journal.
    h.SetTimeScale(2);
    auto* d = mx::Node::Create("d")->AddComponent<Delayer>();
    // The frame number is read when the action runs, not when it is tagged, so each entry records
    // the moment of firing.
    auto tag = [&j](const char* t) {
        return [&j, t] { j.push_back(std::string(t) + "@" + std::to_string(mx::Time::FrameCount())); };
    };
    d->DelayDo(1.0, tag("scaled 1 s"));
    d->DelayDo(mx::WaitRealSeconds(1.0), tag("real 1 s"));
    d->DelayDo(tag("end of frame"));
    d->DelayDo(mx::WaitUntil([] { return mx::Time::FrameCount() >= 3; }), tag("until"));
    d->DelayDo(0.5, nullptr);  // no action: nothing to call
    // Runs 30 frames past the last due action, so an action that fired twice would leave an extra
    // entry.
    h.Frames(90);
    // The journal is in firing order, not in the order of the requests: the end-of-frame action
    // was asked for third and comes first.
    EXPECT_THAT(j, ElementsAre("end of frame@1", "until@3", "scaled 1 s@30", "real 1 s@60"));
}

TEST(DelayBehaviour, LoopCallsEverySecondAndStopsForGoodOnDeactivation) {
    std::vector<double> times;
    AppHarness h;
    auto* node = mx::Node::Create("loop");
    auto* d = node->AddComponent<Delayer>();
    d->LoopDelayDo([&times] { times.push_back(mx::Time::GameTime()); });
    h.Seconds(0.95);
    EXPECT_TRUE(times.empty());  // not at once
    // Brings the total to 3.55 s: calls are due at 1, 2 and 3 s, and the fourth would need 4 s.
    h.Seconds(2.6);
    // Asserted because the loop below indexes three entries.
    ASSERT_EQ(times.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i], i + 1.0, 1e-6);
    node->SetActive(false);
    node->SetActive(true);
    // Reactivating the node does not revive the loop; three more seconds would otherwise add about
    // three calls.
    h.Seconds(3);
    EXPECT_EQ(times.size(), 3u);
}

TEST(DelayBehaviour, DestroyOrDeactivationDropsPendingActions) {
    int calls = 0;
    AppHarness h;
    auto* a = mx::Node::Create("a");
    auto* b = mx::Node::Create("b");
    a->AddComponent<Delayer>()->DelayDo(0.5, [&calls] { ++calls; });
    b->AddComponent<Delayer>()->DelayDo(0.5, [&calls] { ++calls; });
    // Both actions are still 0.3 s from due when one node is deactivated and the other destroyed.
    h.Seconds(0.2);
    a->SetActive(false);
    mx::Destroy(b);
    h.Seconds(1);
    // The due time has passed while the node was inactive, so this shows that the action is gone
    // and not merely held back.
    a->SetActive(true);
    h.Seconds(1);
    EXPECT_EQ(calls, 0);
}

TEST(DelayBehaviour, WebRequestRoutineWaitsUntilStartedAndCallsBackOnceOnFailure) {
    int calls = 0;
    bool last_success = true;
    long last_code = -1;
    std::string last_body = "unset";
    AppHarness h;
    auto* d = mx::Node::Create("api")->AddComponent<Delayer>();

    auto failing = std::make_shared<mx::ScriptedWebRequest>(mx::WebOutcome{false, 0, "no connection", ""}, 3);
    // Returns a routine that does nothing until it is handed to StartRoutine, so the caller
    // decides when the request goes out.
    auto routine = d->StartWebRequest(failing, [&](mx::WebRequest& r) {
        ++calls;
        last_success = r.Outcome().success;
        last_code = r.Outcome().http_code;
    });
    h.Frames(5);
    EXPECT_FALSE(failing->Sent());  // returned, not started
    d->StartRoutine(std::move(routine));
    // Checked before any frame runs: starting the routine sends the request at once.
    EXPECT_EQ(failing->SendCount(), 1);
    h.Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(last_success);
    // Code 0 stands for no HTTP answer at all. Since last_code began at -1, the 0 must have come
    // from the callback.
    EXPECT_EQ(last_code, 0);

    auto http_error =
        std::make_shared<mx::ScriptedWebRequest>(mx::WebOutcome{false, 500, "HTTP 500", "oops"}, 1);
    // This overload passes only the body text, and it does so for a failed request too: the 500
    // answer still delivers "oops".
    d->StartRoutine(d->StartWebRequest(http_error, [&](const std::string& body) {
        ++calls;
        last_body = body;
    }));
    h.Frames(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(last_body, "oops");
}

TEST(DelayBehaviour, WebRequestCallbackIsDroppedWhenTheNodeGoesInactive) {
    int calls = 0;
    AppHarness h;
    auto* node = mx::Node::Create("api");
    auto* d = node->AddComponent<Delayer>();
    // Built without an outcome, the request stays open until Finish is called, which lets the test
    // choose the moment of the answer.
    auto request = std::make_shared<mx::ScriptedWebRequest>();
    d->StartRoutine(d->StartWebRequest(request, [&calls](mx::WebRequest&) { ++calls; }));
    h.Frames(2);
    node->SetActive(false);
    // The answer arrives while the node is inactive. The later activation must not deliver it
    // after all.
    request->Finish({true, 200, "", "{}"});
    node->SetActive(true);
    h.Frames(5);
    EXPECT_EQ(calls, 0);
}

// --- MyDelayHelper ----------------------------------------------------------------

struct ArmCase {
    const char* name;
    float duration;
    int silent_frames;  // frames in which it must not fire yet
};

TEST(MyDelayHelper, FiresOnceTheClockHasPassedTheDueTimeThenGoes) {
    const std::vector<ArmCase> cases = {
        {"zero: the first frame the clock moved", 0.f, 0},
        {"negative: the next frame", -5.f, 0},
        {"half a second", 0.5f, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // Each case gets its own harness, so no node or clock carries over from the case before.
        AppHarness h;
        // Due times are wall-clock times, so the clock is set to a fixed start.
        h.SetWallClock(mx::DateTime::FromCivil(2026, 3, 1, 12));
        MyDelayHelper::DelayRunning("bubble", c.duration, [&calls] { ++calls; });
        // A weak reference turns null once the node is destroyed, so it can be tested after the
        // helper has removed itself.
        mx::Weak<mx::Node> node(mx::Scene::Find("delays/bubble"));
        ASSERT_TRUE(node);
        // For half a second this is 29 frames, or 0.483 s, just short of due. For the first two
        // cases it runs no frame at all.
        h.Frames(c.silent_frames);
        EXPECT_EQ(calls, 0);
        h.Frames(2);  // due time lands on a frame edge for 0.5 s: allow the one after
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(node);
        EXPECT_EQ(mx::Scene::Find("delays/bubble"), nullptr);
        h.Seconds(1);
        EXPECT_EQ(calls, 1);
    }
}

TEST(MyDelayHelper, UnarmedNeverFires) {
    AppHarness h;
    auto* helper = mx::Node::Create("lonely")->AddComponent<MyDelayHelper>();
    // With the largest possible date as its due time a helper that was never armed cannot come
    // due, and so it keeps its node.
    EXPECT_EQ(helper->system_time, mx::DateTime::MaxValue());
    h.Seconds(2);
    EXPECT_NE(mx::Scene::FindRoot("lonely"), nullptr);
}

TEST(MyDelayHelper, ReArmingReplacesDueTimeAndAction) {
    std::vector<std::string> j;
    AppHarness h;
    MyDelayHelper::DelayRunning("wave", 1.f, [&j] { j.push_back("first"); });
    mx::Node* node = mx::Scene::Find("delays/wave");
    MyDelayHelper::DelayRunning("wave", 3.f, [&j] { j.push_back("second"); });
    EXPECT_EQ(mx::Scene::Find("delays/wave"), node);  // the same node, armed again
    EXPECT_EQ(mx::Scene::FindRoot("delays")->ChildCount(), 1u);
    // At 2 s the first due time of 1 s has passed and the second of 3 s has not, so silence here
    // proves the first action was replaced, not joined.
    h.Seconds(2);
    EXPECT_TRUE(j.empty());
    h.Seconds(1.1);
    EXPECT_THAT(j, ElementsAre("second"));
}

TEST(MyDelayHelper, ForwardClockShiftFiresEveryOverdueHelperOnTheNextFrame) {
    int early = 0, late = 0;
    AppHarness h;
    MyDelayHelper::DelayRunning("hour", 3600.f, [&early] { ++early; });
    MyDelayHelper::DelayRunning("week", 7 * 86400.f, [&late] { ++late; });
    h.Frames(2);
    // The shift of 2 h passes the due time 1 h ahead but not the one 7 days ahead, so only the
    // first helper may fire.
    MySystemHelper::AdjustServerTime(mx::TimeSpan::FromHours(2));
    h.Frames(1);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
    EXPECT_NE(mx::Scene::Find("delays/week"), nullptr);
}

TEST(MyDelayHelper, ActionMayArmTheSameStyleAgain) {
    int calls = 0;
    AppHarness h;
    // Held in a std::function so that the lambda can refer to itself by name when it arms the next
    // round.
    std::function<void()> again = [&] {
        // Arms the style from inside its own action, so the helper must not remove the newly armed
        // node when it cleans up after the call.
        if (++calls < 3) MyDelayHelper::DelayRunning("tick", 0.f, again);
    };
    MyDelayHelper::DelayRunning("tick", 0.f, again);
    h.Frames(6);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(mx::Scene::Find("delays/tick"), nullptr);
}

}  // namespace
