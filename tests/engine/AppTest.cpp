/*
 * Runs whole engine apps, most of them without a window, and checks how they start, step through
 * frames and end. A test starts an app through AppHarness or directly, hangs small probe
 * components on nodes, and steps or runs the app. The probes write what they receive into
 * journals, whose order is then compared with the expected one. Scene, clock, input and
 * preferences are reached through static calls and belong to the running app, so one app has to
 * quit before another can take over. What must outlive an app, such as preferences and the log, is
 * read back from its data folder.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/App.hpp"
#include "engine/DataFolder.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Routine.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/RoutineScheduler.hpp"
#include "engine/Weak.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "support/AppHarness.hpp"
#include "BundleTestZip.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A file that cannot be opened reads as an empty text, so a missing log shows up as a failed
// HasSubstr check.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AppDataFolder, SecondInstanceOnTheSameFolderIsRefusedUntilTheFirstQuits) {
    AppHarness h;
    std::string error;
    // The harness app already holds the folder, so a direct claim gets null and a reason in error,
    // and the second app below fails to start for the same folder.
    EXPECT_EQ(mx::DataFolder::Acquire(h.DataDir(), error), nullptr);
    EXPECT_THAT(error, HasSubstr("already running"));

    mx::AppOptions options;
    options.data_dir = h.DataDir();
    mx::App second(options);
    EXPECT_FALSE(second.Start());

    h.Quit();
    error.clear();
    // The folder is free again once the first app has quit, even though the harness object still
    // exists.
    EXPECT_NE(mx::DataFolder::Acquire(h.DataDir(), error), nullptr) << error;
}

TEST(AppDataFolder, FolderIsCreatedWhenMissing) {
    AppHarness h;
    std::string error;
    // Two missing levels, so the parents have to be created as well as the folder itself.
    auto nested = h.DataDir() / "deeper" / "still";
    auto folder = mx::DataFolder::Acquire(nested, error);
    ASSERT_NE(folder, nullptr) << error;
    EXPECT_TRUE(std::filesystem::exists(nested / mx::DataFolder::kLockFile));
}

// Journals the app calls it receives.
class AppProbe : public mx::Component {
public:
    explicit AppProbe(std::vector<std::string>* j) : j_(j) {}
    void OnApplicationPause(bool paused) override { j_->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { j_->push_back(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { j_->push_back("quit"); }
    void OnDestroy() override { j_->push_back("destroy"); }

private:
    std::vector<std::string>* j_;
};

// Losing focus comes before the pause and getting it back comes after the resume, so a component
// is never told it has focus while it is paused.
TEST(AppLifecycle, MinimiseLosesFocusThenPausesAndRestoreUndoesInReverse) {
    std::vector<std::string> j, hidden_j;
    AppHarness h;
    mx::Node::Create("probe")->AddComponent<AppProbe>(&j);
    auto* hidden = mx::Node::Create("hidden");
    hidden->AddComponent<AppProbe>(&hidden_j);
    // Switched off before the window goes down, so it hears of neither pause nor focus. Quitting
    // differs: there, inactive components are told too.
    hidden->SetActive(false);
    h.Minimise();
    h.Minimise();  // already down: nothing more
    h.Restore();
    EXPECT_THAT(j, ElementsAre("blur", "pause", "resume", "focus"));
    EXPECT_TRUE(hidden_j.empty());
}

// Each component hears of the quit before the first one is destroyed, so a quit handler can still
// reach other nodes. That is why the shared journal reads quit, quit, destroy, destroy and not in
// pairs.
TEST(AppLifecycle, QuitCallsEveryComponentDestroysEveryNodeSavesTheStoreAndLogsIt) {
    std::vector<std::string> j, asleep_j;
    AppHarness h;
    auto* root = mx::Node::Create("root");
    mx::Node::Create("child", root)->AddComponent<AppProbe>(&j);
    root->AddComponent<AppProbe>(&j);
    auto* asleep = mx::Node::Create("asleep");
    asleep->AddComponent<AppProbe>(&asleep_j);
    asleep->SetActive(false);  // awoken once, inactive at quit: still told
    mx::PreferenceStore::Current()->SetString("tank", "reef");
    h.Frames(1);
    // Ends the app and starts another on the same folder. The test never asks for a save, so
    // finding "reef" afterwards means that quitting wrote the store and the new app read it.
    h.Restart();
    EXPECT_THAT(j, ElementsAre("quit", "quit", "destroy", "destroy"));
    EXPECT_THAT(asleep_j, ElementsAre("quit", "destroy"));
    EXPECT_EQ(mx::Scene::RootCount(), 0u);
    EXPECT_EQ(mx::Scene::ComponentCount(), 0u);
    ASSERT_NE(mx::PreferenceStore::Current(), nullptr);
    EXPECT_EQ(mx::PreferenceStore::Current()->GetString("tank"), "reef");
    EXPECT_THAT(ReadFile(h.DataDir() / "logs" / "marivex.log"), HasSubstr("[App] quit"));
}

// Each block has its own harness, so the frame count starts afresh and the expected numbers stand
// on their own.
TEST(AppRun, StopsAfterFramesOrGameSecondsOrAQuitRequest) {
    {
        AppHarness h;
        EXPECT_EQ(h.App().Run(120), 0);
        EXPECT_EQ(mx::Time::FrameCount(), 120);
        EXPECT_FALSE(h.App().Running());
    }
    {
        AppHarness h;
        h.SetTimeScale(2);
        // The limit is in game seconds, which the time scale stretches: 60 frames of 1/60 s at
        // scale 2 make 2.0 game seconds, so 60 frames are enough and not 120.
        EXPECT_EQ(h.App().Run(std::nullopt, 2.0), 0);
        EXPECT_EQ(mx::Time::FrameCount(), 60);
    }
    {
        struct Quitter : mx::Component {
            void Update() override {
                // The request lets the current frame finish and stops the next one from starting,
                // so the count stays at 7.
                if (mx::Time::FrameCount() == 7) mx::App::Current()->RequestQuit();
            }
        };
        AppHarness h;
        mx::Node::Create("q")->AddComponent<Quitter>();
        EXPECT_EQ(h.App().Run(), 0);
        EXPECT_EQ(mx::Time::FrameCount(), 7);
    }
    {
        // Shutdown from inside a frame would destroy the caller under its feet.
        struct Impatient : mx::Component {
            void Update() override {
                if (mx::Time::FrameCount() == 4) mx::App::Current()->Shutdown();
                // Runs after the Shutdown call in the same Update. It reaches 4 only if the
                // component is still alive when the call returns.
                survived = mx::Time::FrameCount();
            }
            std::int64_t survived = 0;
        };
        AppHarness h;
        auto* impatient = mx::Node::Create("i")->AddComponent<Impatient>();
        // Run destroys the node below, after which the plain pointer must not be touched. The weak
        // one can still be asked whether its target is gone.
        mx::Weak<Impatient> weak(impatient);
        h.Frames(4);
        // Shutdown inside a frame only leaves a quit request behind. Stepping frames does not act
        // on it, so the app still runs here until Run sees the request.
        EXPECT_TRUE(h.App().Running());
        EXPECT_EQ(impatient->survived, 4);
        EXPECT_TRUE(mx::log::RecentContains("[App] Shutdown asked for inside a frame"));
        EXPECT_EQ(h.App().Run(), 0);  // ends at once: the quit was requested
        EXPECT_EQ(mx::Time::FrameCount(), 4);
        EXPECT_FALSE(weak);
    }
}

// Its journal entry marks the moment at which a destroyed node really goes, as opposed to the
// moment Destroy was called.
class Doomed : public mx::Component {
public:
    std::vector<std::string>* j = nullptr;
    void OnDestroy() override { j->push_back("destroy"); }
};

// Journals the order of one frame's phases.
class FrameProbe : public mx::Component {
public:
    // Both pointers are set by the test after AddComponent and must be in place before frame 2,
    // where Update uses them unchecked.
    std::vector<std::string>* j = nullptr;
    Doomed* doomed = nullptr;
    void Update() override {
        if (mx::Time::FrameCount() != 2) return;
        j->push_back("update");
        // Destroy only marks the node. The "destroy" entry comes last in the frame, after late
        // update and the end-of-frame routine, so other components can still use the node until
        // then.
        mx::Destroy(doomed->node());
        StartRoutine(Resume(mx::NextFrame(), "routine"));
        StartRoutine(Resume(mx::EndOfFrame(), "end of frame"));
    }
    void LateUpdate() override {
        if (mx::Time::FrameCount() == 2) j->push_back("late update");
    }

private:
    template <class W>
    mx::Routine Resume(W w, const char* tag) {
        co_await w;
        j->push_back(tag);
    }
};

TEST(AppRun, FramePhasesComeInOrderWithHooksInTheirPlaces) {
    std::vector<std::string> j;
    AppHarness h;
    // Limits the hooks to the same frame the probe journals, since they are called in all three
    // frames and would otherwise fill the list with repeats.
    auto only_frame_2 = [&j](const char* tag) {
        return [&j, tag] {
            if (mx::Time::FrameCount() == 2) j.push_back(tag);
        };
    };
    int input_hook = mx::App::AddFrameHook(mx::FramePhase::AfterInput, only_frame_2("after input"));
    int tween_hook = mx::App::AddFrameHook(mx::FramePhase::AfterRoutines, only_frame_2("tweens"));
    auto* probe = mx::Node::Create("probe")->AddComponent<FrameProbe>();
    probe->j = &j;
    probe->doomed = mx::Node::Create("doomed")->AddComponent<Doomed>();
    probe->doomed->j = &j;
    h.Frames(3);
    // The hooks are registered through static calls and write into a local journal, so they are
    // taken out before that journal goes out of scope.
    mx::App::RemoveFrameHook(input_hook);
    mx::App::RemoveFrameHook(tween_hook);
    // The next-frame routine started in frame 2 resumes in frame 3, after the rest.
    EXPECT_THAT(j, ElementsAre("after input", "update", "tweens", "late update", "end of frame", "destroy",
                               "routine"));
}

// Its condition never comes true, so the routine is sure to be pending when the first app shuts
// down.
class WaitsForever : public mx::Component {
public:
    void Start() override { StartRoutine(Wait()); }
    mx::Routine Wait() { co_await mx::WaitUntil([] { return false; }); }
};

// What one app leaves in the engine (a bundle, nodes, a routine, a tween, a frame hook,
// the event system switched off) is gone when a second app starts in the same process.
TEST(AppProcessState, ASecondAppFindsNothingOfTheFirst) {
    bundle_test::TempFolder dirs;
    // Lives outside both apps, so a hook left over from the first would raise it while the second
    // one steps.
    int hook_runs = 0;
    {
        mx::AppOptions o;
        // Each app gets a folder of its own, so nothing saved on disk can pass from the first to
        // the second and only state in memory is tested.
        o.data_dir = dirs / "first";
        mx::App first(o);
        ASSERT_TRUE(first.Start());
        ASSERT_NE(mx::AssetBundles::LoadFromMemory(bundle_test::ZipBytes({{"a.txt", "a"}}), "probe.assetbundle"),
                  nullptr);
        mx::Node* n = mx::Node::Create("first");
        n->AddComponent<WaitsForever>();
        // At 60 seconds the tween is far from done after two frames, so it is still active at
        // shutdown.
        mx::DOLocalMove(n, {100, 0, 0}, 60);
        mx::App::AddFrameHook(mx::FramePhase::AfterInput, [&hook_runs] { ++hook_runs; });
        mx::EventSystem::SetEnabled(false);
        first.Step(2);
        // These checks prove that there is something to clean up. Without them the zero counts of
        // the second app would mean little.
        ASSERT_EQ(hook_runs, 2);
        ASSERT_GT(mx::detail::RoutineScheduler::Count(), 0u);
        ASSERT_GT(mx::TweenManager::Get().ActiveCount(), 0);
        first.Shutdown();
    }
    mx::AppOptions o;
    o.data_dir = dirs / "second";
    mx::App second(o);
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(mx::AssetBundles::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(mx::Scene::RootCount(), 0u);
    EXPECT_EQ(mx::Scene::FindRoot("first"), nullptr);
    EXPECT_EQ(mx::detail::RoutineScheduler::Count(), 0u);
    EXPECT_EQ(mx::TweenManager::Get().ActiveCount(), 0);
    EXPECT_TRUE(mx::EventSystem::IsEnabled());
    second.Step(2);
    // Still 2 after two more frames, so the first app's hook is no longer called.
    EXPECT_EQ(hook_runs, 2);
    // The same bundle loads again, and tweens of this app move.
    EXPECT_NE(mx::AssetBundles::LoadFromMemory(bundle_test::ZipBytes({{"a.txt", "a"}}), "probe.assetbundle"),
              nullptr);
    mx::Node* n = mx::Node::Create("second");
    mx::DOLocalMove(n, {60, 0, 0}, 1);
    // Steps a little past the tween's one second, so it has reached its end value of 60 when it is
    // read.
    second.StepSeconds(1.1);
    EXPECT_NEAR(n->position.x, 60, 1e-3);
    second.Shutdown();
}

// Journals the pointer and back key as components read them.
class InputProbe : public mx::Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        // Adds a word for each state that is true, then the position cut to whole numbers, so one
        // string tells all that a component could read in that frame.
        std::string s;
        if (mx::Input::PointerDown()) s += "down ";
        if (mx::Input::PointerHeld()) s += "held ";
        if (mx::Input::PointerUp()) s += "up ";
        if (mx::Input::BackPressed()) s += "back ";
        auto p = mx::Input::PointerPosition();
        s += std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        seen.push_back(s);
    }
};

// Events are queued, and a frame takes them up to the next button change. Press and move share
// frame 1, which is why it already shows 150,250. The release waits for frame 2 and the back key
// for frame 3, and frame 4 has no event left and keeps the last position.
TEST(AppInput, ScriptedEventsMakeOneButtonChangePerFrame) {
    AppHarness h;
    auto* probe = mx::Node::Create("probe")->AddComponent<InputProbe>();
    h.Input().Press({100, 200});
    h.Input().MoveTo({150, 250});
    h.Input().Release({160, 260});
    h.Input().PressBack();
    h.Frames(4);
    EXPECT_THAT(probe->seen, ElementsAre("down held 150,250", "up 160,260", "back 160,260", "160,260"));
}

TEST(AppScreenshot, OffscreenFrameShowsTheBackgroundBetweenBars) {
    mx::AppOptions options;
    options.offscreen = true;
    // At a height of 960 a 9:16 picture is 540 wide, which leaves 60 px to share between the two
    // sides.
    options.window_width = 600;  // wider than 9:16: 30 px bars left and right
    options.window_height = 960;
    AppHarness h(options);
    h.Frames(1);
    auto file = h.DataDir() / "shot.png";
    ASSERT_TRUE(h.App().SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks a pixel format to suit the file. Converting to RGBA32 fixes four bytes per
    // pixel in the order red, green, blue, alpha, which the pixel reader below relies on.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 600);
    EXPECT_EQ(img->h, 960);
    auto pixel = [img](int x, int y) {
        // Rows are stepped by pitch, since a surface may pad its rows beyond width times four.
        const auto* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The middle of the window shows the background colour, while x = 5 and x = 595 fall inside
    // the left and right bars (below 30 and from 570 on) and are black.
    EXPECT_EQ(pixel(300, 480), (std::vector<int>{0x0B, 0x2A, 0x4A}));
    EXPECT_EQ(pixel(5, 480), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(595, 10), (std::vector<int>{0, 0, 0}));
    SDL_FreeSurface(img);
}

// Without a window or an offscreen target there is no picture, so the call reports failure and
// leaves no file behind.
TEST(AppScreenshot, PlainHeadlessRunHasNothingToSave) {
    AppHarness h;
    EXPECT_FALSE(h.App().SaveScreenshot(h.DataDir() / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(h.DataDir() / "none.png"));
}

TEST(AppWindow, SdlEventsBecomePointerBackKeyLifecycleCallsAndQuit) {
    std::vector<std::string> j;
    AppHarness scratch;  // only for a temporary folder; its app steps aside
    auto dir = scratch.DataDir() / "window";
    // Only the app ends here. The harness object stays, and with it the temporary folder that the
    // second app uses.
    scratch.Quit();
    mx::AppOptions options;
    options.headless = false;  // SDL's dummy video driver in tests
    options.data_dir = dir;
    mx::App app(options);
    ASSERT_TRUE(app.Start()) << app.LastError();
    auto* probe = mx::Node::Create("probe")->AddComponent<InputProbe>();
    mx::Node::Create("life")->AddComponent<AppProbe>(&j);

    // Events name the window, as real ones do: SDL maps them onto the canvas then.
    const Uint32 window_id = SDL_GetWindowID(app.Window());
    auto push_button = [window_id](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window_id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    // The canvas is twice the window's size and counts y from the bottom: x is 270 * 2 = 540, and
    // y is 1920 - 240 * 2 = 1440.
    push_button(SDL_MOUSEBUTTONDOWN, 270, 240);  // window pixels: a quarter down a half-size canvas
    push_button(SDL_MOUSEBUTTONUP, 270, 240);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = window_id;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.windowID = window_id;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&minimised);
    // All the events are already waiting, yet press, release and back key show up in three
    // separate frames, just as scripted input does.
    app.Step(3);
    EXPECT_THAT(probe->seen, ElementsAre("down held 540,1440", "up 540,1440", "back 540,1440"));
    EXPECT_THAT(j, ElementsAre("blur", "pause"));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Run has no limit here, so it returns only because the quit event ends it. The journal then
    // gains quit and destroy.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_THAT(j, ElementsAre("blur", "pause", "quit", "destroy"));
}

// Each frame moves the clock by a fixed 1/60 s, so 60 frames make 1 s of real time whatever the
// machine's speed, and half of that in game time at scale 0.5.
TEST(AppClock, HeadlessClockDrivesGameAndRealTime) {
    AppHarness h;
    h.SetTimeScale(0.5);
    h.Frames(60);
    EXPECT_NEAR(mx::Time::RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(mx::Time::GameTime(), 0.5, 1e-9);
    EXPECT_NEAR(mx::Time::UnscaledTime(), 1.0, 1e-9);
    // Moves real time alone, as when an hour passes between frames. Game time stays at 0.5 because
    // only frames advance it.
    h.AdvanceRealtime(3600);
    EXPECT_NEAR(mx::Time::RealtimeSinceStartup(), 3601.0, 1e-6);
    EXPECT_NEAR(mx::Time::GameTime(), 0.5, 1e-9);
}

}  // namespace

namespace {

// Plays a little, then the signal arrives; quitting writes what was played.
struct SignalledPlayer : mx::Component {
    int signal = 0;
    void Update() override {
        if (mx::Time::FrameCount() != 3) return;
        // By default SIGPIPE would end the whole test process here, so merely reaching the next
        // line shows that it is ignored.
        std::raise(SIGPIPE);  // a log reader gone: no reason to end
        mx::PreferenceStore::Current()->SetString("record", "played");
        // std::raise returns only after the handler has run, so the signal has arrived before this
        // frame ends. The app acts on it at the next frame.
        std::raise(signal);
    }
};

// The default action of each of these signals ends the process, so the loop gets through only if
// the app catches every one and turns it into an orderly quit.
TEST(AppSignals, EveryPoliteSignalSavesAndQuitsAndABrokenPipeIsIgnored) {
    for (int sig : {SIGHUP, SIGQUIT, SIGUSR1, SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        mx::AppOptions options;
        options.handle_signals = true;
        AppHarness h(options);
        mx::Node::Create("player")->AddComponent<SignalledPlayer>()->signal = sig;
        // The 100 frames are just a cap to end the test if a signal is missed. The frame count
        // below shows that the signal stopped the run.
        EXPECT_EQ(h.App().Run(100), 0);
        EXPECT_EQ(mx::Time::FrameCount(), 4);  // the frame after the signal
        EXPECT_TRUE(mx::log::RecentContains("[App] quit signal received"));
        // Opens the store afresh from the folder, so the value must have been written to disk
        // during the quit.
        EXPECT_EQ(mx::PreferenceStore::Open(h.DataDir())->GetString("record"), "played");
    }
}

TEST(AppSignals, ASignalBeforeTheAppStartsIsAnsweredAtTheFirstFrame) {
    // Must come before the raise, as SIGHUP would otherwise end the test process. The harness app
    // asks for signal handling too, and that must not forget the signal already received.
    mx::App::InstallQuitSignals();  // what main does first thing
    std::raise(SIGHUP);
    mx::AppOptions options;
    options.handle_signals = true;
    AppHarness h(options);
    EXPECT_EQ(h.App().Run(100), 0);
    // The early signal is kept through construction and start, then ends the run in its first
    // frame, long before the cap of 100.
    EXPECT_EQ(mx::Time::FrameCount(), 1);
}

}  // namespace
