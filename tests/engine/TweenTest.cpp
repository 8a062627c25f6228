/*
 * Exercises tweens and sequences end to end: timing, loops, delays, ids, targets, callbacks and
 * handles. The tests bind tweens to local variables, advance the shared TweenManager in fixed
 * steps and compare those variables and the callback counts with values worked out by hand, using
 * linear easing where values in between matter. Tweens advance inside those updates, so state is
 * inspected between frames. As the manager is shared, the fixture empties it around each test, and
 * loops over cases clear it again so that no tween carries over.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/tween/Tweens.hpp"

namespace mx {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Clear() { TweenManager::Get().Clear(); }

    // Whole frames of `dt` game seconds; real seconds the same unless given.
    void Run(double seconds, double dt = 0.01, double real_dt = -1) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Advanced before the update, so a callback that reads it during the update sees the
            // time at the end of its frame.
            now += dt;
            // Only a negative real_dt means the same as dt; zero is passed on and holds real time
            // still.
            TweenManager::Get().Update(dt, real_dt < 0 ? dt : real_dt);
        }
    }

    // Both lambdas capture the float by reference, so it has to outlive the updates of the tween
    // that is returned.
    Tweener<float>& Move(float& value, float end, float duration) {
        return Tweens::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, end,
                                 duration);
    }

    double now = 0;
};

// The dialog opening's shape: a wait, then a group of three, then a group of two; each
// group's follower starts when the longest member ends.
TEST_F(TweenTest, SequenceStepsStartWhenTheLongestOfAGroupEnds) {
    for (float wait : {0.0f, 0.5f}) {
        SCOPED_TRACE(wait);
        Clear();
        now = 0;
        float x = 0.85f, y = 0.85f, alpha = 0;
        std::vector<std::string> events;
        double done_at = -1;
        Sequence& s = Tweens::MakeSequence();
        s.AppendInterval(wait);
        s.Append(Move(x, 1.1f, 0.25f).SetEase(Ease::Linear));
        s.Join(Move(y, 1.1f, 0.3f).SetEase(Ease::Linear));
        s.Join(Move(alpha, 1, 0.2f));
        s.AppendCallback([&] { events.push_back("second group"); });
        s.Append(Move(x, 1, 0.1f).SetEase(Ease::Linear));
        s.Join(Move(y, 1, 0.15f).SetEase(Ease::Linear));
        // Placed at an absolute time on the sequence, wait + 0.1, so it fires before the callback
        // at wait + 0.3 although it is added later.
        s.InsertCallback(wait + 0.1f, [&] { events.push_back("inserted"); });
        s.OnComplete([&] { done_at = now; });
        EXPECT_FLOAT_EQ(s.Duration(), wait + 0.45f);

        Run(wait + 0.25);
        EXPECT_NEAR(x, 1.1f, 1e-4);
        EXPECT_LT(y, 1.1f);
        Run(0.05);  // x holds while y finishes the first group
        EXPECT_NEAR(x, 1.1f, 1e-4);
        EXPECT_NEAR(y, 1.1f, 1e-4);
        Run(0.05);
        // 0.05 s into the second group x is half through its 0.1 s and y a third through its 0.15
        // s.
        EXPECT_NEAR(x, 1.05f, 1e-3);
        EXPECT_NEAR(y, 1.1f - 0.1f / 3, 1e-3);
        EXPECT_NEAR(alpha, 1, 1e-6);
        Run(0.1);
        EXPECT_NEAR(done_at, wait + 0.45, 0.011);
        EXPECT_FLOAT_EQ(x, 1);
        EXPECT_FLOAT_EQ(y, 1);
        EXPECT_EQ(events, (std::vector<std::string>{"inserted", "second group"}));
        EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
    }
}

TEST_F(TweenTest, NestedSequenceAndPrependedIntervalShiftTheTimeline) {
    float a = 0, b = 0;
    Sequence& inner = Tweens::MakeSequence();
    inner.Append(Move(a, 1, 0.2f).SetEase(Ease::Linear)).AppendInterval(0.1f);
    Sequence& outer = Tweens::MakeSequence();
    // The interval is prepended last yet shifts what is already there: a runs from 0.5 to 0.7, the
    // inner sequence's own gap lasts to 0.8, and b runs from 0.8 to 1.0.
    outer.Append(inner).Append(Move(b, 1, 0.2f).SetEase(Ease::Linear)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    Run(0.5);
    EXPECT_NEAR(a, 0, 1e-4);
    Run(0.3);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0, 1e-4);
    Run(0.1);
    EXPECT_NEAR(b, 0.5f, 1e-3);
    // A tween inside a sequence answers no controls of its own.
    EXPECT_TRUE(inner.IsNested());
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 1);
}

// Expected state of a two-loop tween from 0 to 10 with one-second loops, seen after the given
// seconds. At 1.25 s Restart is a quarter up again at 2.5, while Yoyo has come a quarter back to
// 7.5.
struct LoopCase {
    LoopType type;
    double at;
    float value;
    int loops_done;
};

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    const LoopCase cases[] = {
        {LoopType::Restart, 0.5, 5, 0}, {LoopType::Restart, 1.25, 2.5f, 1}, {LoopType::Restart, 2.0, 10, 2},
        {LoopType::Yoyo, 0.5, 5, 0},    {LoopType::Yoyo, 1.0, 10, 1},       {LoopType::Yoyo, 1.25, 7.5f, 1},
        {LoopType::Yoyo, 2.0, 0, 2},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "yoyo " << (c.type == LoopType::Yoyo) << " at " << c.at);
        Clear();
        float v = 0;
        int completes = 0;
        Tween& t = Move(v, 10, 1).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] { ++completes; });
        TweenHandle h = t;
        // A step of 1/32 s is exact in binary, so 32 steps add up to exactly 1 s and the loop ends
        // fall on frame ends.
        Run(c.at, 0.0625 / 2);
        EXPECT_NEAR(v, c.value, 1e-3);
        EXPECT_EQ(completes, c.at >= 2.0 ? 1 : 0);
        // A finished tween empties its handle, so the loop count is read only while the tween
        // lives.
        if (h) {
            EXPECT_EQ(h.Get()->CompletedLoops(), c.loops_done);
        }
    }
}

TEST_F(TweenTest, EndlessYoyoSequenceWithDelayKeepsSwinging) {
    float y = 0;
    int steps = 0;
    Sequence& s = Tweens::MakeSequence();
    // The delay is waited once, ahead of the first leg: at 2.5 s y is half up, at 3.5 s half down,
    // and at 6 s four one-second legs are done.
    s.Append(Move(y, 20, 1).SetEase(Ease::Linear)).SetLoops(-1, LoopType::Yoyo).SetDelay(2);
    s.OnStepComplete([&] { ++steps; });
    Run(2.5, 0.03125);
    EXPECT_NEAR(y, 10, 1e-3);
    Run(1.0, 0.03125);
    EXPECT_NEAR(y, 10, 1e-3);  // on the way back
    Run(2.5, 0.03125);
    EXPECT_NEAR(y, 0, 1e-3);
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(s.IsActive());
    Tweens::Complete(0);  // no id: reaches nothing
    s.Complete();         // endless: no end to jump to
    EXPECT_TRUE(s.IsActive());
}

// One way of ending tweens and which of the two it should reach. With jumps_to_end a reached tween
// is left at 10, otherwise at the 5 it had half way.
struct EndCase {
    const char* name;
    std::function<int()> end;  // ends tweens, returns how many it reached
    bool hits_a, hits_b;       // a: int id 42, b: text id; both: target 7
    bool jumps_to_end, completes;
};

TEST_F(TweenTest, KillAndCompleteByIdAndTarget) {
    const EndCase cases[] = {
        {"kill int id", [] { return Tweens::Kill(std::int64_t{42}); }, true, false, false, false},
        {"kill int id completing", [] { return Tweens::Kill(std::int64_t{42}, true); }, true, false, true,
         true},
        {"kill text id", [] { return Tweens::Kill("______effect_42"); }, false, true, false, false},
        {"complete text id", [] { return Tweens::Complete("______effect_42"); }, false, true, true, true},
        {"complete quietly", [] { return Tweens::Complete(std::int64_t{42}, false); }, true, false, true,
         false},
        {"kill target", [] { return Tweens::KillTarget(7); }, true, true, false, false},
        {"complete target", [] { return Tweens::CompleteTarget(7); }, true, true, true, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        float a = 0, b = 0, other = 0;
        Move(a, 10, 1).SetEase(Ease::Linear).SetId(std::int64_t{42}).SetTarget(7);
        Move(b, 10, 1).SetEase(Ease::Linear).SetId("______effect_42").SetTarget(7);
        Move(other, 10, 1).SetEase(Ease::Linear).SetId(std::int64_t{43}).SetTarget(8);
        Run(0.5, 0.03125);
        EXPECT_EQ(Tweens::Kill(std::int64_t{-1}), 0);
        const int expected = int{c.hits_a} + int{c.hits_b};
        const int reached = c.end();
        EXPECT_EQ(reached, expected);
        const float ended = c.jumps_to_end ? 10.0f : 5.0f;
        EXPECT_FLOAT_EQ(a, c.hits_a ? ended : 5.0f);
        EXPECT_FLOAT_EQ(b, c.hits_b ? ended : 5.0f);
        Run(0.25, 0.03125);
        // Ended ones stay where they were left; the rest play on.
        EXPECT_FLOAT_EQ(a, c.hits_a ? ended : 7.5f);
        EXPECT_FLOAT_EQ(b, c.hits_b ? ended : 7.5f);
        EXPECT_FLOAT_EQ(other, 7.5f);
        EXPECT_EQ(TweenManager::Get().ActiveCount(), 3 - expected);
    }
}

TEST_F(TweenTest, KillCallbackRunsOnEveryEnding) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> end;
        int completes;
    };
    const Case cases[] = {
        {"runs out", [](Tween&) {}, 1},
        {"killed", [](Tween& t) { t.Kill(); }, 0},
        {"killed completing", [](Tween& t) { t.Kill(true); }, 1},
        {"completed quietly", [](Tween& t) { t.Complete(false); }, 0},
        {"all killed", [](Tween&) { TweenManager::Get().KillAll(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        float v = 0;
        int completes = 0, kills = 0;
        Tween& t = Move(v, 1, 0.5f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Run(0.2);
        c.end(t);
        // Brings the total to 0.7 s, past the 0.5 s length, so the untouched case runs out too and
        // a second kill call would show up in the others.
        Run(0.5);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeStands) {
    float real = 0, game = 0;
    Move(real, 1, 0.5f).SetEase(Ease::Linear).SetRealTime();
    Move(game, 1, 0.5f).SetEase(Ease::Linear);
    // The product is 0, not negative, so Run hands it on as real time standing still.
    Run(0.25, 0.03125, 0.03125 * 0);  // game time runs, real time not
    EXPECT_FLOAT_EQ(real, 0);
    EXPECT_FLOAT_EQ(game, 0.5f);
    for (int i = 0; i < 8; ++i) TweenManager::Get().Update(0, 0.03125);  // time scale 0
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_FLOAT_EQ(game, 0.5f);
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutComplete) {
    struct Case {
        const char* name;
        bool in_sequence;
    };
    for (Case c : {Case{"alone", false}, Case{"in a sequence", true}}) {
        SCOPED_TRACE(c.name);
        Clear();
        bool alive = true;
        float v = 0;
        int completes = 0, kills = 0, writes_after = 0;
        // The setter counts writes made once the target is gone, and the predicate given to
        // SetTarget is what tells the tween so.
        Tween& t = Tweens::To<float>([&] { return v; },
                                     [&](const float& x) {
                                         if (!alive) ++writes_after;
                                         v = x;
                                     },
                                     1, 1)
                       .SetTarget(3, [&] { return alive; });
        // The one whose callbacks and handle are checked: the tween itself, or the sequence that
        // holds it, which a dead member target ends as a whole.
        Tween* owner = &t;
        if (c.in_sequence) {
            Sequence& s = Tweens::MakeSequence();
            s.Append(t).AppendInterval(1);
            owner = &s;
        }
        owner->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        TweenHandle h = *owner;
        Run(0.5);
        alive = false;
        // At 1.5 s the lone tween would have completed and the 2 s sequence would still be
        // running, so an empty handle with no completion comes from the dead target.
        Run(1.0);
        EXPECT_EQ(completes, 0);
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(writes_after, 0);
        EXPECT_FALSE(h);
    }
}

TEST_F(TweenTest, CallbacksMayEndTweensWhileTheyRun) {
    float a = 0, b = 0, c = 0;
    int a_updates = 0, b_completes = 0, c_starts = 0;
    // Kills itself from its own update: no further writes.
    Tween& ta = Move(a, 1, 1).SetEase(Ease::Linear);
    ta.OnUpdate([&] {
        if (++a_updates == 3) ta.Kill();
    });
    // Completes itself by id from its own update: jumps to the end once the update is over.
    Move(b, 1, 1)
        .SetEase(Ease::Linear)
        .SetId("self")
        .OnUpdate([&] {
            if (b > 0.2f) Tweens::Complete("self");
        })
        .OnComplete([&] {
            ++b_completes;
            // Made during the tick: starts on the next one.
            Move(c, 1, 1).SetEase(Ease::Linear).OnStart([&] { ++c_starts; });
        });
    // Endless: asked to complete from its own update, it has no end and is simply killed.
    float d = 0;
    int d_kills = 0;
    Tween& td = Move(d, 1, 1).SetLoops(-1).OnKill([&] { ++d_kills; });
    td.OnUpdate([&] { td.Kill(true); });
    // A throwing callback ends its own tween only.
    float e = 0;
    int e_kills = 0;
    Move(e, 1, 1).OnUpdate([] { throw std::runtime_error("broken"); }).OnKill([&] { ++e_kills; });
    Run(0.3, 0.1);
    EXPECT_EQ(d_kills, 1);
    EXPECT_EQ(e_kills, 1);
    EXPECT_TRUE(log::RecentContains(log::Level::Error, "broken"));
    EXPECT_NEAR(a, 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(b_completes, 1);
    EXPECT_EQ(c_starts, 0);
    // The fourth frame is the first that c takes part in, so it starts and reaches 0.1, while a's
    // update count stays at 3.
    Run(0.1, 0.1);
    EXPECT_EQ(c_starts, 1);
    EXPECT_NEAR(c, 0.1f, 1e-5);
    EXPECT_EQ(a_updates, 3);
}

TEST_F(TweenTest, FromRelativeAndDelay) {
    float from = 4, rel = 4, delayed = 4;
    Move(from, 10, 1).SetEase(Ease::Linear).From();  // shown at once: 10 back to 4
    EXPECT_FLOAT_EQ(from, 10);
    Move(rel, 2, 1).SetEase(Ease::Linear).SetRelative();
    Move(delayed, 0, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25, 0.03125);
    // A quarter through: 10 back towards 4 gives 8.5, and the relative end of 4 + 2 gives 4.5.
    EXPECT_FLOAT_EQ(from, 8.5f);
    EXPECT_FLOAT_EQ(rel, 4.5f);
    EXPECT_FLOAT_EQ(delayed, 4);
    delayed = 8;  // the start is read when the delay ends
    // One second in total leaves the delayed tween half a second past its delay, half way from 8
    // to 0.
    Run(0.75, 0.03125);
    EXPECT_FLOAT_EQ(delayed, 4);
    EXPECT_FLOAT_EQ(from, 4);
    EXPECT_FLOAT_EQ(rel, 6);
}

TEST_F(TweenTest, ValueTweensRoundIntsAndPauseHolds) {
    std::vector<int> shown;
    TweenHandle h = Tweens::Value<int>(0, 6, 0.3f, [&](int v) { shown.push_back(v); }).SetEase(Ease::Linear);
    Run(0.1, 0.05);
    h.Pause();
    Run(1, 0.05);
    h.Play();
    // Each 0.05 s frame adds 1, so two frames before the pause show 1 and 2 and four after it show
    // 3 to 6; a write during the pause would repeat 2.
    Run(0.2, 0.05);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(h);
}

}  // namespace
}  // namespace mx
