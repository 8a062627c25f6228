/*
 * Boots the whole game without a display and follows it from the loading screen to the hub or to a
 * new player's first deal. Several tests change the table of startup steps through a hook before
 * the start, to log the order, count a step or make one fail. The others look at the ways in and
 * out of the hub: the first win, leaving a deal, a purchase's covers and a resume. A record, where
 * one is used, has to be seeded before Start, and waiting is done by running frames until a
 * condition holds or a limit is reached.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/LoadingScene.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/SolitaireApp.hpp"
#include "app/WindowSizeHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "board/view/SolutionHelper.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/Camera.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PlayScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/SupportScene.hpp"
#include "services/PurchasingHelper.hpp"
#include "support/GameRun.hpp"

namespace {

using Step = MySolitaireHelper::StartupStep;

constexpr const char* kPlay =
    "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/play_button";

// Asks the front scene manager, where the loading screen lies over whatever the default manager
// shows beneath it.
bool LoadingShown() {
    for (BaseScene* s : MySceneManager::GetFront()->GetScenes())
        if (dynamic_cast<LoadingScene*>(s)) return true;
    return false;
}

// Takes `frames` frames, then the step's own routine, noting both ends.
mx::Routine Noted(std::vector<std::string>* notes, int step, std::function<mx::Routine()> inner) {
    notes->push_back("begin " + std::to_string(step));
    // The two frames make an overlap visible: if the next step started without waiting for this
    // one, its "begin" would land between this "begin" and its "end".
    co_await mx::NextFrame{};
    co_await mx::NextFrame{};
    if (inner) co_await inner();
    notes->push_back("end " + std::to_string(step));
}

// Waits a frame first, so the exception comes out of a routine already under way and not out of
// the call that creates it.
mx::Routine Throwing() {
    co_await mx::NextFrame{};
    throw std::runtime_error("broken table");
}

// Gives every frame back, so the game keeps running and the startup's time limit can strike. A
// loop without the wait would hang the test.
mx::Routine Endless() {
    for (;;) co_await mx::NextFrame{};
}

TEST(StartupFlowTest, TheStepsRunInTableOrderEachToItsEndBehindTheLoadingScreen) {
    // Declared ahead of the run, and so destroyed after it, because the hook and the wrapped steps
    // hold references to these.
    std::vector<std::string> notes;
    std::vector<int> order;
    bool loading_during = true;
    GameRun run;
    MySolitaireHelper::startup_steps_hook = [&](std::vector<Step>& steps) {
        for (Step& s : steps) {
            // Noted before the check for a routine, so steps without one are in the order too.
            order.push_back(s.step);
            if (!s.wait) continue;
            // The original routine is copied before its place is taken, otherwise the wrapper
            // would end up calling itself.
            auto inner = s.wait;
            const int n = s.step;
            s.wait = [&notes, &loading_during, n, inner] {
                // Step 0 is let off, as the loading screen need not be up by then. One later step
                // without it turns the flag false for good.
                loading_during = loading_during && (n == 0 || LoadingShown());
                return Noted(&notes, n, inner);
            };
        }
    };
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    std::vector<int> expected_order;
    // The table has 34 steps, numbered 0 to 33 without a gap. A step added to it needs a new bound
    // here and, if it waits on a routine, a new count below.
    for (int i = 0; i <= 33; ++i) expected_order.push_back(i);
    EXPECT_EQ(order, expected_order);
    // Every waited step ends before the next begins.
    ASSERT_FALSE(notes.empty());
    // Goes through the notes in pairs. "begin 12" must be followed directly by "end 12"; the
    // number is what follows the six characters of "begin ".
    for (std::size_t i = 0; i + 1 < notes.size(); i += 2) {
        EXPECT_EQ(notes[i].substr(0, 6), "begin ");
        EXPECT_EQ(notes[i + 1], "end " + notes[i].substr(6));
    }
    EXPECT_EQ(notes.size(), 2u * 28);  // the steps that wait on a routine
    EXPECT_TRUE(loading_during);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "[Startup]"));
    // What the splash and the application object set on the way.
    EXPECT_TRUE(mx::App::PortraitLocked());
    EXPECT_EQ(run.Harness().App().TargetFrameRate(), 120);  // the headless display runs at 60 Hz
    EXPECT_DOUBLE_EQ(run.Harness().App().FixedStep(), 1.0 / 60);
    EXPECT_FALSE(mx::Input::Instance().MultiTouchEnabled());
    EXPECT_NE(mx::Scene::FindRoot("UI Camera"), nullptr);
    EXPECT_EQ(mx::Scene::FindRoot("SolitaireSplash"), nullptr);
}

// The shipped data with a "local" bundle that lacks the camera and application templates.
TEST(StartupFlowTest, MissingTemplatesAreLoggedAndMadeInCode) {
    // Works on a copy, so the bundle can be replaced without touching the shipped data.
    bundle_test::TempFolder shipped;
    std::filesystem::copy(MX_DATA_DIR, shipped.path(), std::filesystem::copy_options::recursive);
    bundle_test::WriteZip(shipped / "local.assetbundle", {{"assets/builds/local/readme.txt", "empty"}});
    GameRun run;
    // Before Start, since the templates are looked up while the game comes up.
    mx::ShippedData::SetDir(shipped.path());
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_TRUE(AppHarness::LogContains("[App] the template Hight Camera.prefab is missing"));
    EXPECT_TRUE(AppHarness::LogContains("[App] the template SoliatirePet.prefab is missing"));
    // The log alone would not do: the application object and the UI camera must exist although
    // their templates do not.
    EXPECT_NE(mx::Scene::FindObjectOfType<SolitaireApp>(), nullptr);
    EXPECT_NE(mx::Camera::FindUiCamera(), nullptr);
    // The folder is a static setting and would otherwise stay in force for the tests that follow.
    mx::ShippedData::SetDir(MX_DATA_DIR);
}

// Covers three ways to fail: a routine that throws, one that never ends and a plain call that
// throws. None of them may keep the player from the hub.
TEST(StartupFlowTest, AThrowingAndAnEndlessStepAreLoggedAndTheHubStillComes) {
    GameRun run;
    MySolitaireHelper::startup_steps_hook = [](std::vector<Step>& steps) {
        for (Step& s : steps) {
            // Replaces the step's own routine, so what it would have loaded is missing for the
            // rest of this run.
            if (s.step == 11) s.wait = &Throwing;
            if (s.step == 17) s.wait = &Endless;
            if (s.step == 32) s.call = [] { throw std::runtime_error("no network"); };
        }
    };
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    // A longer limit than elsewhere, because the endless step alone uses up 10 s before it is
    // stopped.
    ASSERT_TRUE(run.RunUntilHub(40));
    EXPECT_TRUE(AppHarness::LogContains(
        "[Startup] step 11 ThemeHelper::StartInitialized ended with an exception; its feature stays empty"));
    EXPECT_TRUE(
        AppHarness::LogContains("[Startup] step 17 MyExperienceHelper::StartInitialized did not end within "
                                "10 s; it is stopped and its feature stays empty"));
    EXPECT_TRUE(
        AppHarness::LogContains("[Startup] step 32 SystemInfoHelper::UploadToAzure threw (no network)"));
    // The steps after them ran: the deal lists and every feature behind them are there.
    EXPECT_FALSE(SolutionHelper::lists.normal_solitaire_datas.empty());
}

// Nothing is seeded, so the game starts without a record and goes to a deal with no hub before it.
TEST(StartupFlowTest, ANewPlayerGoesFromLoadingToTheFirstDealAndItsWinToTheHub) {
    GameRun run;
    run.Start();
    run.Harness().Frames(3);
    EXPECT_TRUE(LoadingShown());
    ASSERT_TRUE(run.RunUntilPlay());
    EXPECT_EQ(run.Hub(), nullptr);
    ASSERT_TRUE(
        run.Harness().RunUntil([&] { return run.Board() && run.Board()->Available(); }, 20, "the deal"));
    EXPECT_FALSE(LoadingShown());
    // Still false with the deal on the board; it takes the collected win further down to set it.
    EXPECT_FALSE(GameData::Get().play_level_tutorial);
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    EXPECT_TRUE(GameData::Get().play_level_tutorial);
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 1);

    // The record went to the store at quit: the next start opens on the hub.
    run.Restart();
    EXPECT_TRUE(run.RunUntilHub());
    EXPECT_TRUE(GameData::Get().play_level_tutorial);
    EXPECT_EQ(StatisticsHelper::PlayWinNumber(), 1);
}

// The first-win flag must not hang on the very first deal: a player who replaces that deal and
// wins the next one has to get it too.
TEST(StartupFlowTest, AWinOfAnyLaterNormalDealSetsTheFirstWinFlag) {
    GameRun run;
    run.Start();
    ASSERT_TRUE(run.RunUntilPlay());
    // A new deal in place of the first one (as the replay dialog deals): no first-win action.
    ASSERT_TRUE(MySolitaireHelper::PlayNormalSoltaireLevel(nullptr));
    // Waits for a board that is ready and also has its start data, as the new deal takes the place
    // of one that was already there.
    ASSERT_TRUE(run.Harness().RunUntil(
        [&] { return run.Board() && run.Board()->Available() && run.Board()->solitaire_start_playing(); }, 20,
        "the second deal"));
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    EXPECT_TRUE(GameData::Get().play_level_tutorial);
}

TEST(StartupFlowTest, PlayDealsAndPauseLeadsHome) {
    GameRun run;
    std::string record = GameRun::ReturningPlayer();
    // Put in front of the record's last closing brace. The leading comma is right because the
    // record already has members.
    record.insert(record.rfind('}'), ", \"remain_diamand\": 7");
    run.Seed(record);
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_EQ(GameData::Get().remain_diamand, 0);  // a leftover is dropped, never credited
    run.Harness().Seconds(1);
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.RunUntilPlay(5));
    ASSERT_TRUE(run.Harness().RunUntil([&] { return run.Board()->Available(); }, 20, "the deal"));
    ASSERT_TRUE(run.LeaveDealForHub());
    EXPECT_EQ(run.Play(), nullptr);
}

TEST(StartupFlowTest, EachPurchaseCoversTheScreenUntilItsEndClosesEveryCover) {
    GameRun run;
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    // Counts the covers by the name of their node. Each comparison adds 0 or 1.
    auto covers = [] {
        int n = 0;
        for (BaseScene* s : MySceneManager::GetFront()->GetScenes())
            n += s->node()->name == "waiting_scene(Clone)";
        return n;
    };
    PurchasingHelper* purchasing = PurchasingHelper::Get();
    // Raised by hand, without a real purchase. Two starts must give two covers, and a couple of
    // frames let each one open.
    purchasing->start_purchasing.Invoke();
    run.Harness().Frames(2);
    purchasing->start_purchasing.Invoke();
    run.Harness().Frames(2);
    EXPECT_EQ(covers(), 2);
    // One end for two starts: both covers have to go at once, with no frame in between, or the
    // screen would stay blocked.
    purchasing->completed_purchased.Invoke();
    EXPECT_EQ(covers(), 0);
}

// A resume must not initialise the features a second time. Step 9 stands for the table here: its
// routine is wrapped to count its runs.
TEST(StartupFlowTest, AResumeRunsOnlyTheJoinBehindAFreshLoadingScreen) {
    int initialisers = 0;
    GameRun run;
    MySolitaireHelper::startup_steps_hook = [&initialisers](std::vector<Step>& steps) {
        for (Step& s : steps)
            if (s.step == 9) {
                auto inner = s.wait;
                s.wait = [&initialisers, inner] {
                    ++initialisers;
                    return inner();
                };
            }
    };
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    // Kept only to tell the new hub from this one, and not used to reach into it after the resume.
    HomeScene* first = run.Hub();
    MySolitaireHelper::ResumeApplication();
    // Checked without running a frame: the loading screen has to be up as soon as the resume is
    // called.
    EXPECT_TRUE(LoadingShown());
    ASSERT_TRUE(run.Harness().RunUntil([&] { return run.Hub() && run.Hub() != first && !LoadingShown(); }, 10,
                                       "the hub again"));
    // Still 1 after the second hub, so the count comes from the first start alone.
    EXPECT_EQ(initialisers, 1);
}

TEST(StartupFlowTest, TheTooLongScreenIsCoveredAgainAfterAResume) {
    GameRun run;
    // Stands in for the real window with a portrait screen 2.5 times as tall as it is wide, which
    // counts as too long.
    WindowSizeHelper::screen_size_source = [] { return mx::Vec2{400, 1000}; };
    auto covered = [] {
        for (BaseScene* s : MySceneManager::GetFront()->GetScenes())
            if (dynamic_cast<SupportScene*>(s)) return true;
        return false;
    };
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Frames(2);
    EXPECT_TRUE(covered());
    MySolitaireHelper::ResumeApplication();
    EXPECT_FALSE(covered());  // the loading screen's navigation took it away
    // The cover can only be expected once the loading screen has gone. The two frames after that
    // let it open again.
    ASSERT_TRUE(run.Harness().RunUntil([&] { return !LoadingShown(); }, 10, "the join"));
    run.Harness().Frames(2);
    EXPECT_TRUE(covered());
}

}  // namespace
