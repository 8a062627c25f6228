/*
 * Drives the game through pauses, lost focus, size changes and long absences, and checks what it
 * does about each. A harness steps frames and real time by hand, so an absence of hours costs no
 * waiting. The size tests feed a local or fixture `screen` through the static
 * `WindowSizeHelper::screen_size_source`, which the helpers read as frames pass. Results are read
 * from the outside: recorded hook calls, event counts, the scenes held by the front
 * `MySceneManager`, and the ad double's counters compared before and after a return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppActiveHelper.hpp"
#include "app/LoadingScene.hpp"
#include "app/Program.hpp"
#include "app/SolitaireApp.hpp"
#include "app/WindowHelper.hpp"
#include "app/WindowSizeHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "platform/ScriptedAds.hpp"
#include "platform/ScriptedRemoteConfig.hpp"
#include "screens/SupportScene.hpp"
#include "support/AppHarness.hpp"
#include "support/GameRun.hpp"

namespace {

// Writes each hook call, with the seconds away, as "resume", "active:12" ...
class RecordingProgram : public Program {
public:
    // Borrowed from the test and dereferenced unchecked by each hook, so it must be set before the
    // first hook can fire.
    std::vector<std::string>* calls = nullptr;
    void OnAppStart() override { calls->push_back("start"); }
    void OnAppResume() override { calls->push_back("resume"); }
    void OnAppActive(float leave_second) override {
        // The cast drops the fraction, so an absence of 125.9 seconds would be recorded as
        // "active:125".
        calls->push_back("active:" + std::to_string(static_cast<int>(leave_second)));
    }
    void OnAppExit() override { calls->push_back("exit"); }
};

TEST(ProgramTest, PauseChangesBecomeHooksAndARepeatedReportIsIgnored) {
    // Declared outside the block so that it outlives the harness, whose program still writes
    // "exit" into it.
    std::vector<std::string> calls;
    {
        AppHarness h;
        auto* program = mx::Node::Create("app")->AddComponent<RecordingProgram>();
        program->calls = &calls;
        h.Frames(1);
        program->OnApplicationPause(true);
        program->OnApplicationPause(true);  // the same report again: nothing
        h.AdvanceRealtime(125);
        program->OnApplicationPause(false);
        program->OnApplicationPause(false);
        h.Quit();
    }
    // The pause itself leaves no entry. The return gives two, "resume" first and then "active"
    // with the 125 seconds spent away.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "resume", "active:125", "exit"}));
}

// The step lies between 59.9 and 60 Hz: anything tried below 60 gets 30, and 60 or more gets 120,
// even on a 144 Hz display.
TEST(ProgramTest, FrameRateFollowsTheDisplay) {
    const struct {
        float hz;
        int fps;
    } cases[] = {{50, 30}, {59.9f, 30}, {60, 120}, {90, 120}, {144, 120}};
    for (const auto& c : cases) EXPECT_EQ(SolitaireApp::FrameRateFor(c.hz), c.fps) << c.hz;
}

TEST(AppActiveHelperTest, ListenersHearTheSecondsAwayOnceEach) {
    AppHarness h;
    h.SetWallClock(mx::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
    std::vector<float> heard;
    AppActiveHelper::Append([&heard](float s) { heard.push_back(s); });
    AppActiveHelper::Append(nullptr);  // ignored
    h.Frames(1);
    h.Focus(false);
    h.AdvanceRealtime(42);
    h.Focus(true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 42, 0.01);
    h.Focus(false);
    h.Focus(true);
    EXPECT_EQ(heard.size(), 1u);  // one-shot
}

TEST(WindowSizeHelperTest, OneEventPerChangeOfSize) {
    mx::Vec2 screen{1080, 1920};
    // Set before the harness exists, so the first size the game sees is already this one and does
    // not count as a change.
    WindowSizeHelper::screen_size_source = [&screen] { return screen; };
    int changes = 0;
    {
        AppHarness h;
        ListenerHandle on = WindowSizeHelper::Get()->onChanged.Add([&changes] { ++changes; });
        h.Frames(3);
        EXPECT_EQ(changes, 0);
        screen = {1080, 2400};
        // Three frames pass at the new size but one event is expected, since a size is reported
        // only when it differs from the last one seen.
        h.Frames(3);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(WindowSizeHelper::Get()->ScreenSize.y, 2400);
        screen = {1080, 1920};
        h.Frames(2);
        EXPECT_EQ(changes, 2);
    }
    // The lambda refers to the local `screen`, so the static must be emptied before this test
    // returns, or a later test would read a dead variable.
    WindowSizeHelper::screen_size_source = nullptr;
}

// The ratio is long side over short side, whichever way the screen is turned: 2700 / 1080 = 2.5 is
// refused and 2699 / 1080 = 2.499 passes. A width of 0 counts as acceptable rather than as an
// endless ratio.
TEST(WindowHelperTest, AScreenIsAcceptableBelowARatioOfTwoAndAHalf) {
    const struct {
        float w, h;
        bool acceptable;
    } cases[] = {{1080, 2700, false}, {1080, 2699, true}, {2700, 1080, false}, {2699, 1080, true},
                 {1080, 1920, true},  {400, 1000, false}, {0, 1000, true}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowHelper::Acceptable(c.w, c.h), c.acceptable) << c.w << "x" << c.h;
}

// The guard on the front layer with the shipped cover.
class GuardTest : public ::testing::Test {
protected:
    // The members are initialised before this body, so `screen` can be read and the run exists by
    // the time the bundles are loaded and the guard is started.
    GuardTest() {
        WindowSizeHelper::screen_size_source = [this] { return screen; };
        AssetbundleHelper::LoadBundleNow("local.assetbundle");
        AssetbundleHelper::LoadBundleNow("common.assetbundle");
        AssetbundleHelper::LoadBundleNow("config.assetbundle");
        WindowHelper::StartWindowHelper();
        WindowHelper::StartWindowHelper();  // one guard only
    }
    // Counts covers by type instead of just finding one, so a guard that stacked a second cover
    // would show up as 2.
    static int Covers() {
        int n = 0;
        for (BaseScene* s : MySceneManager::GetFront()->GetScenes())
            n += dynamic_cast<SupportScene*>(s) != nullptr;
        return n;
    }
    mx::Vec2 screen{1080, 1920};
    GameRun run;
};

TEST_F(GuardTest, TheCoverComesAndGoesWithTheRatioOnce) {
    run.Harness().Frames(3);
    EXPECT_EQ(Covers(), 0);
    screen = {1080, 2700};
    run.Harness().Frames(5);
    EXPECT_EQ(Covers(), 1);
    screen = {2700, 1080};  // the same screen turned: still covered, still one cover
    run.Harness().Frames(5);
    EXPECT_EQ(Covers(), 1);
    // One pixel under the limit of 2.5, so the cover has to leave again.
    screen = {1080, 2699};
    run.Harness().Frames(5);
    EXPECT_EQ(Covers(), 0);
    // The constructor started the guard twice; a single component shows that the second call added
    // nothing.
    EXPECT_EQ(mx::Scene::FindObjectsOfType<WindowHelper>().size(), 1u);
}

TEST_F(GuardTest, ACoverTakenAwayByANavigationIsPutBack) {
    // 1000 / 400 is exactly 2.5, which already calls for the cover.
    screen = {400, 1000};
    run.Harness().Frames(3);
    ASSERT_EQ(Covers(), 1);
    MySceneManager::GetFront()->Navigation<LoadingScene>("loading_scene");
    // No frame has run since the navigation, so the navigation itself removed the cover. The guard
    // gets its chance in the two frames that follow.
    EXPECT_EQ(Covers(), 0);
    run.Harness().Frames(2);
    EXPECT_EQ(Covers(), 1);
    // Being present is not enough: the cover must lie above the loading scene that was just
    // opened.
    EXPECT_EQ(MySceneManager::GetFront()->GetTopScene()->node()->name, "support_scene(Clone)");
}

// A returning player on the hub, then away for a while.
class ReturnTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be on the server before `Start`. With "2", an absence of 1 second asks for no ad
        // and one of 2 seconds does.
        run.services.remote_config->server["openAdWithIntervals"] = "2";
        run.Seed(GameRun::ReturningPlayer());
        run.Start();
    }
    // Adds load requests and shows, so a return that tries the ad raises the sum whichever of the
    // two it leads to.
    std::size_t AppOpenAsks() const {
        const auto* ads = run.services.ads;
        return ads->LoadCount(mx::platform::AdFormat::AppOpen) +
               static_cast<std::size_t>(
                   std::count(ads->shows.begin(), ads->shows.end(), mx::platform::AdFormat::AppOpen));
    }
    // Time moves between minimising and restoring, so all of it counts as absence.
    void Away(double seconds) {
        run.Harness().Minimise();
        run.Harness().AdvanceRealtime(seconds);
        run.Harness().Restore();
    }
    static bool LoadingShown() {
        for (BaseScene* s : MySceneManager::GetFront()->GetScenes())
            if (dynamic_cast<LoadingScene*>(s)) return true;
        return false;
    }
    GameRun run;
};

TEST_F(ReturnTest, AnAbsenceOverThreeHoursTriesTheAdAndRunsTheJoinAgain) {
    // Both limits are tried from each side. The ad starts at exactly 2 seconds, while the join
    // needs more than three hours: 10800 seconds is not enough, 10801 is.
    const struct {
        double away;
        bool ad;
        bool join;
    } cases[] = {{1, false, false}, {2, true, false}, {10800, true, false}, {10801, true, true}};
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(3);  // the start-up ad's pause is over
    for (const auto& c : cases) {
        // The counters keep growing through the loop, so each case compares with its own starting
        // value.
        const std::size_t before = AppOpenAsks();
        Away(c.away);
        EXPECT_EQ(AppOpenAsks() > before, c.ad) << c.away;
        EXPECT_EQ(LoadingShown(), c.join) << c.away;
        // Brings the game back to a settled hub, since the last case sends it through loading
        // again, and waits the same three seconds as after start-up so that one case's ad cannot
        // hold back the next.
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(3);
        EXPECT_FALSE(LoadingShown());
    }
}

TEST_F(ReturnTest, AReturnDuringStartUpShowsNoAdAndRestartsNothing) {
    run.Harness().Frames(3);
    ASSERT_TRUE(LoadingShown());
    const std::size_t before = AppOpenAsks();
    // Far over both the ad's 2 seconds and the join's 10800, so only the start-up still in
    // progress can explain that nothing happens.
    Away(20000);
    EXPECT_EQ(AppOpenAsks(), before);
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Frames(2);
    EXPECT_EQ(mx::Scene::FindObjectsOfType<LoadingScene>().size(), 0u);
    // Time in the background does not count against the step that was running.
    EXPECT_FALSE(AppHarness::LogContains("did not end within"));
}

}  // namespace
