/*
 * Tests the engine's coroutines: when each kind of wait resumes, how one routine awaits another,
 * and what happens on cancelling, throwing or asking for the state afterwards. A component starts
 * a routine, which runs at once up to its first wait; the harness then steps frames at 60 per
 * second and the test compares frame numbers, journals and counters the routine wrote. Guards
 * placed inside the routines count how often their frames are torn down, which is how cancellation
 * is observed. Each case gets a fresh harness, so frame counts start over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Routine.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "support/AppHarness.hpp"

// Everything a routine writes to is declared before the harness: the harness's
// teardown cancels routines, and their guards still report in.

namespace {

using ::testing::ElementsAre;

// Adds nothing of its own; routines need a component to belong to.
class Host : public mx::Component {};

// Releases its hold when the routine's frame goes, as a lock or busy token would.
struct Guard {
    int* released;
    // A counter rather than a flag, so that a second release would show as 2.
    ~Guard() { ++*released; }
};

// The wait is taken by value and so lives in the coroutine's frame while it is suspended. `frame`
// keeps its starting value until the resume.
template <class Wait>
mx::Routine RecordAfter(Wait wait, std::int64_t* frame) {
    co_await wait;
    *frame = mx::Time::FrameCount();
}

struct WaitCase {
    const char* name;
    double time_scale;
    // Called once per case, after the harness and its time scale are set up, so every case gets a
    // new routine.
    std::function<mx::Routine(std::int64_t*)> make;
    std::int64_t frame;  // frame of the resume, at 60 frames per second
};

// Scaled waits follow the time scale: 1 s takes 60 frames at 1x, 30 at 2x and 120 at 0.5x, while
// real waits stay at 60 even at 0x. A wait of 0 s still gives up one frame, but a condition that
// already holds resumes within the start, at frame 0.
TEST(Routine, EachWaitResumesOnItsClock) {
    const std::vector<WaitCase> cases = {
        {"scaled 1 s", 1.0, [](auto* f) { return RecordAfter(mx::WaitSeconds(1), f); }, 60},
        {"scaled 1 s at 2x", 2.0, [](auto* f) { return RecordAfter(mx::WaitSeconds(1), f); }, 30},
        {"scaled 1 s at 0.5x", 0.5, [](auto* f) { return RecordAfter(mx::WaitSeconds(1), f); }, 120},
        {"scaled 0 s", 1.0, [](auto* f) { return RecordAfter(mx::WaitSeconds(0), f); }, 1},
        {"real 1 s at 2x", 2.0, [](auto* f) { return RecordAfter(mx::WaitRealSeconds(1), f); }, 60},
        {"real 1 s at 0x", 0.0, [](auto* f) { return RecordAfter(mx::WaitRealSeconds(1), f); }, 60},
        {"next frame", 1.0, [](auto* f) { return RecordAfter(mx::NextFrame(), f); }, 1},
        {"end of frame", 1.0, [](auto* f) { return RecordAfter(mx::EndOfFrame(), f); }, 1},
        {"until true", 1.0, [](auto* f) { return RecordAfter(mx::WaitUntil([] { return true; }), f); }, 0},
        {"until frame 5", 1.0,
         [](auto* f) { return RecordAfter(mx::WaitUntil([] { return mx::Time::FrameCount() >= 5; }), f); },
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t frame = -1;
        AppHarness h;
        h.SetTimeScale(c.time_scale);
        auto* host = mx::Node::Create("host")->AddComponent<Host>();
        host->StartRoutine(c.make(&frame));
        // Stops at the first resume. -1 means not resumed, since 0 is a valid answer; 200 frames
        // leave room for the longest case, 120.
        for (int i = 0; i < 200 && frame < 0; ++i) h.Frames(1);
        EXPECT_EQ(frame, c.frame);
    }
}

// Puts frame phases into a journal: where resumes come relative to the calls.
class PhaseProbe : public mx::Component {
public:
    std::vector<std::string>* j = nullptr;
    void Update() override {
        j->push_back("update");
        // True in a single frame, so each of the two routines starts only once.
        if (mx::Time::FrameCount() == 1) {
            StartRoutine(Tagged(mx::NextFrame(), "next"));
            StartRoutine(Tagged(mx::EndOfFrame(), "end"));
        }
    }
    void LateUpdate() override { j->push_back("late"); }

private:
    // The tag is a copy kept in the coroutine's frame; a reference to the caller's temporary
    // string would dangle after the first suspension.
    template <class W>
    mx::Routine Tagged(W wait, std::string tag) {
        co_await wait;
        j->push_back(tag + "@" + std::to_string(mx::Time::FrameCount()));
    }
};

TEST(Routine, ResumesComeAfterUpdatesAndEndOfFrameAfterLateUpdates) {
    std::vector<std::string> j;
    AppHarness h;
    auto* probe = mx::Node::Create("probe")->AddComponent<PhaseProbe>();
    probe->j = &j;
    h.Frames(2);
    // Both routines start in the update of frame 1. The end-of-frame one resumes in that same
    // frame after the late update; the other resumes in frame 2, between update and late update.
    EXPECT_THAT(j, ElementsAre("update", "late", "end@1", "update", "next@2", "late"));
}

// Takes two frames from wherever it starts.
mx::Routine Child(std::vector<std::string>* j) {
    j->push_back("child start");
    co_await mx::NextFrame();
    co_await mx::NextFrame();
    j->push_back("child end @" + std::to_string(mx::Time::FrameCount()));
}

mx::Routine Parent(std::vector<std::string>* j) {
    // The parent continues in the very frame the child ends, so the second child starts at frame 2
    // and ends at 4.
    co_await Child(j);
    j->push_back("parent goes on @" + std::to_string(mx::Time::FrameCount()));
    co_await Child(j);
    j->push_back("parent end");
}

TEST(Routine, AwaitingAnotherRoutineRunsItAndGoesOnWhenItEnds) {
    std::vector<std::string> j;
    AppHarness h;
    auto* host = mx::Node::Create("host")->AddComponent<Host>();
    host->StartRoutine(Parent(&j));
    EXPECT_THAT(j, ElementsAre("child start"));  // ran at once up to the first wait
    h.Frames(5);
    EXPECT_THAT(j, ElementsAre("child start", "child end @2", "parent goes on @2", "child start",
                               "child end @4", "parent end"));
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST(Routine, BoundedWaitEndsWithItsLogLine) {
    std::int64_t frame = -1;
    AppHarness h;
    auto* host = mx::Node::Create("host")->AddComponent<Host>();
    host->StartRoutine(
        RecordAfter(mx::WaitUntil([] { return false; }, 0.5, "[Test] gave up on the door"), &frame));
    // 0.5 s is 30 frames, so 29 must not be enough and the next one must. Giving up does not
    // cancel the routine: it goes on past the wait and records its frame.
    h.Frames(29);
    EXPECT_EQ(frame, -1);
    h.Frames(1);
    EXPECT_EQ(frame, 30);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "[Test] gave up on the door"));
}

// Sets one flag before the wait and one after it, so a test can tell a routine that never began
// from one cut off while waiting.
mx::Routine Guarded(int* released, bool* ran, bool* rest) {
    Guard g{released};
    *ran = true;
    co_await mx::WaitSeconds(1);
    *rest = true;
}

TEST(Routine, NothingStartsOnAnInactiveNode) {
    int released = 0;
    bool ran = false, rest = false;
    AppHarness h;
    auto* node = mx::Node::Create("host");
    auto* host = node->AddComponent<Host>();
    node->SetActive(false);
    EXPECT_FALSE(host->StartRoutine(Guarded(&released, &ran, &rest)));
    EXPECT_EQ(released, 0);  // the body never ran, so the guard was never made
    // Switching the node on again must not start the refused routine late; two seconds would be
    // enough for its wait to end.
    node->SetActive(true);
    h.Seconds(2);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(rest);
}

struct CancelCase {
    const char* name;
    std::function<void(mx::Node* parent, mx::Node* node, Host* host, mx::RoutineHandle handle)> act;
    // Deactivating and stopping cancel within the call, whereas Destroy takes effect only as the
    // frame ends.
    bool at_once;  // cancelled right away, or at the end of the frame
};

TEST(Routine, CancellationReleasesGuardsAndNeverRunsTheRest) {
    const std::vector<CancelCase> cases = {
        {"node deactivated", [](auto*, auto* n, auto*, auto) { n->SetActive(false); }, true},
        {"parent deactivated", [](auto* p, auto*, auto*, auto) { p->SetActive(false); }, true},
        {"node destroyed", [](auto*, auto* n, auto*, auto) { mx::Destroy(n); }, false},
        {"parent destroyed", [](auto* p, auto*, auto*, auto) { mx::Destroy(p); }, false},
        {"component destroyed", [](auto*, auto*, auto* c, auto) { mx::Destroy(c); }, false},
        {"stopped by handle", [](auto*, auto*, auto* c, auto hd) { c->StopRoutine(hd); }, true},
        {"all stopped", [](auto*, auto*, auto* c, auto) { c->StopAllRoutines(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int released = 0;
        bool ran = false, rest = false;
        AppHarness h;
        auto* parent = mx::Node::Create("parent");
        auto* node = mx::Node::Create("node", parent);
        auto* host = node->AddComponent<Host>();
        auto handle = host->StartRoutine(Guarded(&released, &ran, &rest));
        ASSERT_TRUE(handle);
        // The routine is now inside its one-second wait, with its guard alive.
        h.Frames(1);
        c.act(parent, node, host, handle);
        EXPECT_EQ(released, c.at_once ? 1 : 0);
        // Carries out a pending destruction. In the destroy cases the node or component is gone
        // after this, so only the counters and flags are read from here on.
        h.Frames(1);
        EXPECT_EQ(released, 1);
        // Goes past the end of the wait: a routine merely paused would set `rest` now, and a
        // second teardown would raise the count.
        h.Seconds(2);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(rest);
        EXPECT_EQ(released, 1);
    }
}

TEST(Routine, SwitchingOnlyTheComponentOffKeepsItsRoutinesRunning) {
    int released = 0;
    bool ran = false, rest = false;
    AppHarness h;
    auto* host = mx::Node::Create("host")->AddComponent<Host>();
    host->StartRoutine(Guarded(&released, &ran, &rest));
    // Only the component's own switch is turned off; the node stays active, and that is what the
    // routines depend on.
    host->enabled = false;
    h.Seconds(1.5);
    EXPECT_TRUE(rest);
    EXPECT_EQ(released, 1);
}

// Cancels itself while it is running. Its frame cannot be destroyed under the running code, so the
// guard stays alive until the next wait.
mx::Routine StopsItself(Host* host, mx::Node* node, bool deactivate, int* released, bool* rest) {
    Guard g{released};
    co_await mx::NextFrame();
    if (deactivate)
        node->SetActive(false);
    else
        host->StopAllRoutines();
    co_await mx::NextFrame();  // the frame goes here, not earlier
    *rest = true;
}

TEST(Routine, RoutineMayCancelItselfFromInside) {
    for (bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "deactivates its node" : "stops all routines");
        int released = 0;
        bool rest = false;
        AppHarness h;
        auto* node = mx::Node::Create("host");
        auto* host = node->AddComponent<Host>();
        host->StartRoutine(StopsItself(host, node, deactivate, &released, &rest));
        // The first frame reaches the cancellation; the others would reach the last line if the
        // routine were still alive.
        h.Frames(3);
        EXPECT_EQ(released, 1);
        EXPECT_FALSE(rest);
    }
}

mx::Routine Throws(int* released) {
    Guard g{released};
    // Waits first, so the exception comes out of a resume inside a frame and not out of
    // StartRoutine.
    co_await mx::NextFrame();
    throw std::runtime_error("bad tide");
}

mx::Routine AwaitsThrower(int* released, bool* rest) {
    Guard g{released};
    // The child's exception passes through this await into the parent, which unwinds it too. Both
    // guards count on the same variable.
    co_await Throws(released);
    *rest = true;
}

TEST(Routine, ExceptionEndsOnlyThatRoutineWithALogLine) {
    int released = 0;
    bool rest = false;
    std::int64_t other = -1;
    AppHarness h;
    auto* host = mx::Node::Create("tank")->AddComponent<Host>();
    host->StartRoutine(AwaitsThrower(&released, &rest));
    // A neighbour on the same host, which must still resume on time at frame 30.
    host->StartRoutine(RecordAfter(mx::WaitSeconds(0.5), &other));
    h.Seconds(1);
    EXPECT_EQ(released, 2);  // child's and parent's guards
    EXPECT_FALSE(rest);
    EXPECT_EQ(other, 30);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error,
                                        "[Routine] a routine of tank ended with an exception: bad tide"));
}

// Ends only by being cancelled.
mx::Routine Forever() {
    for (;;) co_await mx::NextFrame{};
}

TEST(Routine, AStartedRoutineCanBeAskedWhetherItHasEndedOrDied) {
    int released = 0;
    bool rest = false;
    std::int64_t frame = -1;
    AppHarness h;
    auto* host = mx::Node::Create("tank")->AddComponent<Host>();
    const mx::RoutineHandle ends = host->StartRoutine(RecordAfter(mx::WaitSeconds(0.5), &frame));
    const mx::RoutineHandle dies = host->StartRoutine(AwaitsThrower(&released, &rest));
    const mx::RoutineHandle stopped = host->StartRoutine(Forever());
    const mx::RoutineHandle runs = host->StartRoutine(Forever());
    // Right after the start both are still waiting, so neither counts as ended.
    EXPECT_FALSE(host->RoutineEnded(ends));
    EXPECT_FALSE(host->RoutineEnded(dies));
    host->StopRoutine(stopped);
    h.Seconds(1);
    // Ended covers every way to finish: running out, throwing or being stopped. Failed is true
    // only for the exception.
    EXPECT_TRUE(host->RoutineEnded(dies));
    EXPECT_TRUE(host->RoutineFailed(dies));
    EXPECT_TRUE(host->RoutineEnded(ends));
    EXPECT_FALSE(host->RoutineFailed(ends));
    EXPECT_TRUE(host->RoutineEnded(stopped));
    EXPECT_FALSE(host->RoutineFailed(stopped));
    EXPECT_FALSE(host->RoutineEnded(runs));
    // An empty handle counts as ended, so a caller waiting for the end is not held up by a start
    // that was refused.
    EXPECT_TRUE(host->RoutineEnded({}));
    // Still known after the ended ones are swept by a later start.
    host->StartRoutine(Forever());
    EXPECT_TRUE(host->RoutineFailed(dies));
}

mx::Routine EveryHalfSecond(std::vector<std::int64_t>* out) {
    const mx::WaitSeconds half(0.5);
    for (int i = 0; i < 3; ++i) {
        // Each await measures half a second from its own start, giving frames 30, 60 and 90; a
        // deadline fixed when the value was made would let the later awaits through too early.
        co_await half;
        out->push_back(mx::Time::FrameCount());
    }
}

TEST(Routine, OneWaitValueServesManyAwaits) {
    std::vector<std::int64_t> frames;
    AppHarness h;
    auto* host = mx::Node::Create("host")->AddComponent<Host>();
    host->StartRoutine(EveryHalfSecond(&frames));
    h.Seconds(2);
    EXPECT_THAT(frames, ElementsAre(30, 60, 90));
}

}  // namespace
