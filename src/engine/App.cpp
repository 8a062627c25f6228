/*
 * Runs the game over SDL: Start builds up the process-wide services, Frame moves everything on by
 * one step, and Shutdown or Kill takes it down again. Run, Step and StepSeconds all go through
 * Frame, which reads input, pumps posted actions, updates the scene and routines, draws, and
 * destroys last. Frame hooks and the signal flag are file-wide state, while windowed and headless
 * runs differ mainly in where time comes from and whether events are polled. One app can run at a
 * time, and the order of steps in Start and Shutdown matters because the log, the store and the
 * scene depend on each other.
 */
#include "engine/App.hpp"
#include "engine/tween/TweenManager.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <atomic>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <deque>
#include <mutex>
#include <string_view>

#include "engine/DataFolder.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/RoutineScheduler.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/threads/Dispatcher.hpp"
#include "engine/threads/WorkerPool.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {

// A frame that took longer (a breakpoint, a stalled disk) counts as this long in game time.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
// Slack for sums of frame steps. Sixty steps of 1/60 may add up to a hair under 1.0, and without
// it a run of one second would take an extra frame.
constexpr double kEpsilon = 1e-9;

// Set once Start can no longer fail and cleared by Shutdown and Kill; a second app's Start is
// refused while it is set.
App* current_app = nullptr;
// The running app's dispatcher, for other threads: they copy it under the lock.
std::mutex dispatcher_mutex;
std::shared_ptr<Dispatcher> current_dispatcher;
// A signal handler may portably write little more than this type, so the handler only raises the
// flag and ReadInput acts on it in the next frame.
volatile std::sig_atomic_t quit_signal = 0;

extern "C" void OnQuitSignal(int) {
    quit_signal = 1;
}

struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
    // Set instead of erasing while a walk is under way, so that a hook can remove itself without
    // destroying the function it is running in.
    bool removed = false;
};

struct Hooks {
    std::deque<Hook> list;  // deque: adding during a run keeps the running hook in place
    int next_id = 0;
    // How many RunHooks calls are in progress, nested ones included. Entries are erased only while
    // this is 0.
    int walking = 0;
    // Goes up whenever ResetEngineState drops all hooks, so a holder can compare values to learn
    // that its hook is gone.
    std::uint64_t generation = 1;
};

Hooks& H() {
    static Hooks hooks;
    return hooks;
}

// Runs the hooks of one phase in the order they were added. The size is read anew on each turn, so
// a hook added for the same phase during the walk still runs in it. An index is used because
// push_back invalidates deque iterators, though not references to elements.
void RunHooks(FramePhase phase) {
    auto& h = H();
    ++h.walking;
    for (std::size_t i = 0; i < h.list.size(); ++i) {
        Hook& hook = h.list[i];
        if (hook.removed || hook.phase != phase) continue;
        // A throwing hook is logged and passed over. If the exception got out, the later hooks
        // would be missed and walking would never return to 0, so removed hooks would stay in the
        // list.
        try {
            hook.fn();
        } catch (const std::exception& e) {
            log::Errorf("[App] a frame hook threw: {}", e.what());
        } catch (...) {
            log::Error("[App] a frame hook threw an unknown exception");
        }
    }
    if (--h.walking == 0) std::erase_if(h.list, [](const Hook& x) { return x.removed; });
}

// Every signal that asks the game to end politely saves and quits; a closed pipe (a log
// reader gone) is no reason to end at all.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1};
// The actions that were in force before InstallSignals, kept for RestoreSignals to put back.
struct sigaction old_quit[std::size(kQuitSignals)]{}, old_pipe{};
bool signals_installed = false;

void InstallSignals() {
    // A second pass would save our own handler as the old one, and RestoreSignals could then never
    // bring back the real one. Returning here also keeps a quit_signal that is already raised.
    if (signals_installed) return;
    quit_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &sa, &old_quit[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_pipe);
    signals_installed = true;
}

void RestoreSignals() {
    if (!signals_installed) return;
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i)
        sigaction(kQuitSignals[i], &old_quit[i], nullptr);
    sigaction(SIGPIPE, &old_pipe, nullptr);
    signals_installed = false;
}

}  // namespace

// Lets the caller take the signals before Start. Start's own call then finds them installed, and a
// signal that came in between is answered in the first frame.
void App::InstallQuitSignals() {
    InstallSignals();
}

App::App(AppOptions options) : options_(std::move(options)) {
    static std::atomic<std::uint64_t> s_next_serial{1};
    serial_ = s_next_serial++;
    // A zero or negative step would leave headless game time standing still or running backwards.
    if (options_.fixed_step <= 0) options_.fixed_step = 1.0 / 60.0;
    // The lower bound of 1 keeps the division in Pace away from zero.
    options_.target_frame_rate = std::clamp(options_.target_frame_rate, 1, 1000);
}

App::~App() {
    Shutdown();
}

// Callable from any thread. The returned copy keeps the dispatcher object alive even if Shutdown
// lets go of it meanwhile; it is null before the first Start and after Shutdown.
std::shared_ptr<Dispatcher> App::MainDispatcher() {
    std::lock_guard lock(dispatcher_mutex);
    return current_dispatcher;
}

App* App::Current() {
    return current_app;
}

int App::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    auto& h = H();
    // Ids start at 1 and the counter is not reset with the engine state, so an old id cannot hit a
    // newer hook.
    int id = ++h.next_id;
    h.list.push_back({id, phase, std::move(hook)});
    return id;
}

// During a walk the hook is only marked, and the outermost RunHooks erases it at its end. An id
// that is not in the list changes nothing.
void App::RemoveFrameHook(int id) {
    auto& h = H();
    for (auto& hook : h.list)
        if (hook.id == id) hook.removed = true;
    if (h.walking == 0) std::erase_if(h.list, [](const Hook& x) { return x.removed; });
}

std::uint64_t App::HookGeneration() {
    return H().generation;
}

void App::ResetEngineState() {
    // Tweens may hold raw pointers into the scene; none may outlive it.
    TweenManager::Get().Clear();
    Scene::DestroyAll();
    detail::RoutineScheduler::Clear();
    auto& h = H();
    // Marked first because a walk may be in progress: the hooks still ahead in it are then
    // skipped, and RunHooks does the erasing.
    for (auto& hook : h.list) hook.removed = true;
    if (h.walking == 0) h.list.clear();
    ++h.generation;
    EventSystem::Reset();
    EventSystem::SetEnabled(true);
    UiSystem::Reset();
    LayoutRebuilder::Reset();
    AssetBundles::UnloadAll(false);
    Resources::Reset();
}

// Brings the app up, or returns false with error_ set and the steps taken so far undone. Calling
// it on a running app succeeds without doing anything.
bool App::Start() {
    if (running_) return true;
    if (current_app) {
        error_ = "another app is already running in this process";
        log::Error("[App] " + error_);
        return false;
    }
    // We take SIGINT and SIGTERM ourselves so a quit runs the full quit sequence, also
    // in headless runs where nobody reads SDL's event queue; set before any SDL init.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The 1080x1920 scene is drawn smaller than its textures (a 540x960 window, cards at
    // 165 of 288 px): filtered, not nearest, or edges and glyphs turn jagged.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Before the store opens: a signal from here on saves what there is to save.
    if (options_.handle_signals) InstallSignals();
    std::string err;
    // The folder comes first because both the log file and the preference store are opened inside
    // it.
    folder_ = DataFolder::Acquire(options_.data_dir, err);
    if (!folder_) {
        error_ = err;
        log::Errorf("[App] {}", error_);
        RestoreSignals();
        return false;
    }
    data_dir_ = folder_->Path();
    log::OpenFile(data_dir_);
    prefs_ = PreferenceStore::Open(data_dir_);
    PreferenceStore::SetCurrent(prefs_.get());

    Time::Reset();
    Input::Instance().Reset();
    if (options_.seed) Random::Seed(*options_.seed);
    quit_requested_ = false;
    paused_ = false;
    focused_ = true;
    // A signal that came while starting is still to be answered.
    if (!options_.handle_signals) quit_signal = 0;

    screen_w_ = options_.window_width;
    screen_h_ = options_.window_height;
    if (options_.headless) {
        virtual_real_ = 0;
        // The source captures this app, so Shutdown and Kill replace it before the app can go
        // away.
        Time::SetRealtimeSource([this] { return virtual_real_; });
        refresh_rate_ = static_cast<float>(options_.target_frame_rate);
        // A failure here is only a warning: renderer_ stays null, Draw returns at once, and the
        // run goes on without pictures.
        if (options_.offscreen && !OpenOffscreen()) {
            log::Warningf("[App] no off-screen drawing: {}", SDL_GetError());
        }
    } else {
        Time::SetRealtimeSource({});
        if (!OpenWindow()) {
            error_ = std::string("cannot open the window: ") + SDL_GetError();
            log::Errorf("[App] {}", error_);
            // OpenWindow may have stopped halfway. CloseVideo releases whatever exists, and the
            // rest is undone in roughly the reverse order of its setup, the folder after the log
            // and the store that use it.
            CloseVideo();
            PreferenceStore::SetCurrent(nullptr);
            prefs_.reset();
            log::CloseFile();
            folder_.reset();
            RestoreSignals();
            return false;
        }
        // Both clocks start after the window is open, so the time spent opening it does not count
        // as part of the first frame.
        last_frame_real_ = next_frame_due_ = Time::RealtimeSinceStartup();
    }
    current_app = this;
    dispatcher_ = std::make_shared<Dispatcher>();
    {
        std::lock_guard lock(dispatcher_mutex);
        current_dispatcher = dispatcher_;
    }
    pool_ = std::make_unique<WorkerPool>();
    running_ = true;
    log::Infof("[App] start: {} backend, data folder {}", options_.headless ? "headless" : "window",
               data_dir_.string());
    return true;
}

// On failure the surface may already exist without a renderer; CloseVideo frees it later.
bool App::OpenOffscreen() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, screen_w_, screen_h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return false;
    SDL_RenderSetLogicalSize(renderer_, kReferenceWidth, kReferenceHeight);
    return true;
}

// Returns false at the first step that fails and leaves the clean-up to Start. Without a known
// display refresh rate, refresh_rate_ keeps its earlier value.
bool App::OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    sdl_video_ = true;
    window_ = SDL_CreateWindow("Marivex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_w_,
                               screen_h_, SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        refresh_rate_ = static_cast<float>(mode.refresh_rate);
    // Vsync can pace the loop only when the display runs at the wanted rate. A target of 60 on a
    // 60 Hz display uses it; the same target on a 144 Hz display leaves the timing to Pace.
    vsync_ = std::lround(refresh_rate_) == options_.target_frame_rate;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) {
        // The software fallback is created without vsync, so Pace must do the waiting.
        vsync_ = false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) return false;
    SDL_RenderSetLogicalSize(renderer_, kReferenceWidth, kReferenceHeight);
    SDL_DisableScreenSaver();
    // A desktop starts with text input on; keys type nothing until a field has the focus.
    SDL_StopTextInput();
    text_input_on_ = false;
    // The window system may grant another size than the one asked for, and ReadFinger scales
    // touches by these values.
    SDL_GetWindowSize(window_, &screen_w_, &screen_h_);
    return true;
}

// Handles whatever part of the video setup exists. The renderer goes before the surface or window
// it draws to, and each handle is cleared, so a second call finds nothing to do.
void App::CloseVideo() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdl_video_ = false;
}

void App::SetFixedStep(double seconds) {
    if (seconds > 0) options_.fixed_step = seconds;
}

void App::AdvanceRealtime(double seconds) {
    // Moves the real clock alone: game time still grows by the fixed step per frame. In a window
    // the call has no effect, since real time is not ours to set.
    if (options_.headless && seconds > 0) virtual_real_ += seconds;
}

void App::SetTargetFrameRate(int fps) {
    options_.target_frame_rate = std::clamp(fps, 1, 1000);
    if (!options_.headless && renderer_) {
        vsync_ = std::lround(refresh_rate_) == options_.target_frame_rate;
        // If the renderer refuses the change, vsync_ goes false so that Pace takes over; otherwise
        // nothing would limit the frame rate.
        if (SDL_RenderSetVSync(renderer_, vsync_ ? 1 : 0) != 0) vsync_ = false;
    }
}

void App::LockPortrait() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
}

bool App::PortraitLocked() {
    const char* hint = SDL_GetHint(SDL_HINT_ORIENTATIONS);
    return hint && std::string_view(hint).starts_with("Portrait");
}

void App::SetPaused(bool paused) {
    // Only a change is broadcast, so a minimise reported by both a window event and an app event
    // reaches the scene once.
    if (paused == paused_) return;
    paused_ = paused;
    log::Infof("[App] pause {}", paused);
    Scene::BroadcastPause(paused);
}

void App::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Scene::BroadcastFocus(focused);
}

// Focus goes before the pause here, and Restore undoes the two in the opposite order.
void App::Minimise() {
    SetFocused(false);
    SetPaused(true);
}

void App::Restore() {
    SetPaused(false);
    SetFocused(true);
}

// Passes waiting SDL events on to Input, then starts the input frame and answers a raised quit
// signal. Headless runs have no window and skip the events, but still get the last two steps.
void App::ReadInput() {
    auto& input = mx::Input::Instance();
    if (window_) {
        auto to_reference = [](int x, int y) {
            // Mouse events already come in the renderer's logical (reference) units, y down.
            return Vec2{static_cast<float>(x), static_cast<float>(kReferenceHeight - y)};
        };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    log::Info("[App] the window was closed");
                    RequestQuit();
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    Minimise();
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    Restore();
                    break;
                case SDL_WINDOWEVENT:
                    // A restored event also follows leaving the maximised state, so it counts only
                    // when the app is paused.
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        Minimise();
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED && paused_)
                        Restore();
                    else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        SDL_GetWindowSize(window_, &screen_w_, &screen_h_);
                    break;
                // Mouse events that SDL makes up from touches are left out: the touch itself counts.
                case SDL_MOUSEBUTTONDOWN:
                    // The mouse and a touch can share one finger id. While a touch holds it, mouse
                    // events are dropped so they cannot move or release that touch.
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                        !TouchOwnsMouseFinger())
                        input.Press(to_reference(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                        !TouchOwnsMouseFinger())
                        input.Release(to_reference(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID && !TouchOwnsMouseFinger())
                        input.MoveTo(to_reference(e.motion.x, e.motion.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    ReadFinger(e.tfinger.type, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
                    break;
                case SDL_KEYDOWN:
                    // Escape and the back key win even while text is being typed, and holding them
                    // down counts once. Text keys do accept repeats, so a held backspace goes on
                    // deleting. The desk listener hears a key only while text input is off.
                    if (!e.key.repeat &&
                        (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                        input.PressBack();
                    else if (text_input_on_)
                        ReadTextKey(e.key.keysym.sym, e.key.keysym.mod);
                    else if (!e.key.repeat && desk_key_listener)
                        desk_key_listener(e.key.keysym.sym);
                    break;
                case SDL_TEXTINPUT:
                    if (text_input_on_) input.TypeText(e.text.text);
                    break;
                case SDL_TEXTEDITING:
                    if (text_input_on_) input.Compose(e.edit.text, e.edit.start);
                    break;
                default:
                    break;
            }
        }
    }
    input.BeginFrame();
    if (window_) ApplyTextInput();
    if (quit_signal) {
        // Cleared before the request so that one signal is answered once; from here it takes the
        // same way out as closing the window.
        quit_signal = 0;
        log::Info("[App] quit signal received");
        RequestQuit();
    }
}

// Handles the keys that SDL does not deliver as typed text: backspace, both enter keys and Ctrl+V.
// Other keys are ignored here, because their characters arrive as text events.
void App::ReadTextKey(std::int32_t key, std::uint16_t mod) {
    auto& input = mx::Input::Instance();
    if (key == SDLK_BACKSPACE) {
        input.PressBackspace();
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        input.PressEnter();
    } else if (key == SDLK_v && (mod & KMOD_CTRL)) {
        // SDL hands over ownership of the clipboard text, so it must go back through SDL_free.
        if (char* clip = SDL_GetClipboardText()) {
            input.Paste(clip);
            SDL_free(clip);
        }
    }
}

// Brings SDL's text input in line with what Input wants. It runs every frame but calls SDL only
// when the wanted state or the field's rectangle has changed.
void App::ApplyTextInput() {
    const bool wanted = mx::Input::TextInputActive();
    Vec2 lo, hi;
    mx::Input::TextInputRect(lo, hi);
    if (wanted != text_input_on_) {
        text_input_on_ = wanted;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    if (!wanted || (lo.x == text_rect_min_.x && lo.y == text_rect_min_.y && hi.x == text_rect_max_.x &&
                    hi.y == text_rect_max_.y))
        return;
    text_rect_min_ = lo;
    text_rect_max_ = hi;
    // The input method's window goes next to the field: reference units (y up) to window pixels.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Flipping y swaps the edges, so hi.y gives the top. With a height of 1920, a field from y 100
    // to 180 maps to 1740 at the top and 1820 at the bottom.
    SDL_RenderLogicalToWindow(renderer_, lo.x, static_cast<float>(kReferenceHeight) - hi.y, &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, hi.x, static_cast<float>(kReferenceHeight) - lo.y, &x1, &y1);
    // At least one pixel each way, since a thin field in a small window can round down to nothing.
    SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_SetTextInputRect(&rect);
}

bool App::TouchOwnsMouseFinger() const {
    for (const auto& [sdl_id, finger] : touch_fingers_)
        if (finger == mx::Input::kMouseFinger) return true;
    return false;
}

void App::ReadFinger(std::uint32_t type, std::int64_t sdl_finger, float x, float y) {
    // Touch positions come as fractions of the window; the logical mapping adds the bars.
    float lx = 0, ly = 0;
    // A touch at 0.5 in a window 540 pixels wide is pixel 270. The result can lie outside the
    // canvas when the finger is on a bar.
    SDL_RenderWindowToLogical(renderer_, static_cast<int>(std::lround(x * screen_w_)),
                              static_cast<int>(std::lround(y * screen_h_)), &lx, &ly);
    Vec2 at{lx, static_cast<float>(kReferenceHeight) - ly};
    auto& input = mx::Input::Instance();
    auto it = std::find_if(touch_fingers_.begin(), touch_fingers_.end(),
                           [&](const auto& p) { return p.first == sdl_finger; });
    if (type == SDL_FINGERDOWN) {
        // A second down for a finger already known would give it two ids, and only one of them
        // would ever be released.
        if (it != touch_fingers_.end()) return;
        // The lowest id in use by neither a touch nor a held mouse button.
        int id = 0;
        // A held mouse finger with no touch behind it belongs to the mouse button, so it counts as
        // taken. With touches on 0 and 2, the next one gets 1.
        auto taken = [&](int candidate) {
            if (candidate == mx::Input::kMouseFinger && input.FingerHeld(candidate) &&
                !TouchOwnsMouseFinger())
                return true;
            for (const auto& p : touch_fingers_)
                if (p.second == candidate) return true;
            return false;
        };
        while (taken(id)) ++id;
        touch_fingers_.emplace_back(sdl_finger, id);
        input.Press(id, at);
    } else if (it != touch_fingers_.end()) {
        if (type == SDL_FINGERMOTION) {
            input.MoveTo(it->second, at);
        } else {
            input.Release(it->second, at);
            // Erased after the release has used its id; from then on the id is free for the next
            // touch.
            touch_fingers_.erase(it);
        }
    }
}

// Without a renderer the Draw hooks do not run at all, so game logic must not depend on them.
void App::Draw() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars
    SDL_RenderClear(renderer_);
    // Clamping comes first because a value above 1 would wrap around in eight bits; 0.5 becomes
    // 127.5 and rounds to 128.
    auto to8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    SDL_SetRenderDrawColor(renderer_, to8(kBackground.r), to8(kBackground.g), to8(kBackground.b), 255);
    SDL_Rect canvas{0, 0, kReferenceWidth, kReferenceHeight};
    SDL_RenderFillRect(renderer_, &canvas);
    RunHooks(FramePhase::Draw);
    // SDL may hold drawing commands back in a batch. SaveScreenshot reads surface_ directly and
    // would otherwise miss them.
    SDL_RenderFlush(renderer_);
}

void App::Frame() {
    // While this is set, Step, StepSeconds and Run refuse to start a nested frame, and Shutdown
    // turns into a quit request.
    in_frame_ = true;
    double dt;
    if (options_.headless) {
        dt = options_.fixed_step;
        virtual_real_ += dt;
    } else {
        double now = Time::RealtimeSinceStartup();
        // A stall of 2 seconds counts as a third of a second, and a clock that went back counts as
        // 0.
        dt = std::clamp(now - last_frame_real_, 0.0, kMaxFrameSeconds);
        last_frame_real_ = now;
    }
    Time::BeginFrame(dt);
    ReadInput();
    // Actions posted by other threads run here on the main thread, before this frame's hooks and
    // updates, which therefore see their results.
    if (dispatcher_) dispatcher_->Pump(Time::GameTime());
    RunHooks(FramePhase::AfterInput);
    Scene::RunStarts();
    Scene::RunUpdates();
    detail::RoutineScheduler::ResumeFrame();
    RunHooks(FramePhase::AfterRoutines);
    Scene::RunLateUpdates();
    Draw();
    if (window_) SDL_RenderPresent(renderer_);
    // End-of-frame routines resume after the picture is out, and destruction follows them, so
    // objects due to go last through the whole frame.
    detail::RoutineScheduler::ResumeEndOfFrame();
    Scene::RunDestroys();
    in_frame_ = false;
    if (window_) Pace();
}

void App::Pace() {
    if (vsync_) return;
    double step = 1.0 / options_.target_frame_rate;
    // The due time moves on by whole steps instead of starting from now, so small errors in
    // sleeping do not add up. At 50 frames a second a due time of 10.000 becomes 10.020; at
    // 10.0125 the wait of 7.5 ms is cut to 7.
    next_frame_due_ += step;
    double now = Time::RealtimeSinceStartup();
    if (next_frame_due_ > now) {
        SDL_Delay(static_cast<Uint32>((next_frame_due_ - now) * 1000));
    } else {
        next_frame_due_ = now;  // behind: don't race to catch up
    }
}

// Runs exactly the frames asked for; unlike Run, it does not stop at a quit request.
void App::Step(int frames) {
    if (!running_ || in_frame_) return;
    for (int i = 0; i < frames; ++i) Frame();
}

void App::StepSeconds(double seconds) {
    if (!running_ || in_frame_) return;
    if (Time::TimeScale() <= 0) {
        log::Warning("[App] StepSeconds with time scale 0 would never end; one frame instead");
        Frame();
        return;
    }
    double start = Time::GameTime();
    // The test comes after the frame, so even 0 seconds runs one. At 1/60 per frame and time scale
    // 1, 0.1 seconds takes six frames.
    do {
        Frame();
    } while (running_ && Time::GameTime() - start + kEpsilon < seconds);
}

// Returns 0 for success and 1 for failure, as a process exit code would. With both limits given,
// the first one reached ends the run.
int App::Run(std::optional<std::int64_t> frames, std::optional<double> seconds) {
    if (in_frame_) return 1;  // not from inside a frame
    if (!running_ && !Start()) return 1;
    std::int64_t done = 0;
    while (!quit_requested_) {
        if (frames && done >= *frames) break;
        // Measured on the total game time, not from this call: after 2 seconds of stepping, a
        // limit of 5 runs only 3 more.
        if (seconds && Time::GameTime() + kEpsilon >= *seconds) break;
        Frame();
        ++done;
    }
    // A screenshot asked for and not written is a failed run: a script waiting for the
    // file must not read success.
    const bool shot = screenshot_on_exit_.empty() || SaveScreenshot(screenshot_on_exit_);
    // Comes after the screenshot because it destroys the renderer.
    Shutdown();
    return shot ? 0 : 1;
}

bool App::SaveScreenshot(const std::filesystem::path& file) {
    if (!renderer_) {
        log::Warningf("[App] no screenshot {}: nothing is drawn in this run", file.string());
        return false;
    }
    // Draws afresh because a window's back buffer need not keep its content after being presented.
    // The Draw hooks therefore run once more, outside any frame.
    Draw();
    bool ok = false;
    if (surface_) {
        ok = IMG_SavePNG(surface_, file.c_str()) == 0;
    } else {
        // Read the whole output, bars included: without the logical size for a moment.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (shot &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0)
            ok = IMG_SavePNG(shot, file.c_str()) == 0;
        if (shot) SDL_FreeSurface(shot);
        SDL_RenderSetLogicalSize(renderer_, kReferenceWidth, kReferenceHeight);
    }
    if (ok)
        log::Infof("[App] screenshot written to {}", file.string());
    else
        log::Errorf("[App] cannot write the screenshot {}: {}", file.string(), SDL_GetError());
    return ok;
}

// Ends the run in order and saves the preferences. The destructor calls it too, and once running_
// is false it does nothing.
void App::Shutdown() {
    if (!running_) return;
    if (in_frame_) {
        // Tearing the scene down under the component or routine that asked would pull
        // the floor from under it; the loop quits after this frame instead.
        log::Warning("[App] Shutdown asked for inside a frame; quitting after it");
        RequestQuit();
        return;
    }
    log::Info("[App] quitting");
    // Workers first: nothing may post into a scene that is going away.
    if (pool_) pool_->Stop();
    pool_.reset();
    {
        std::lock_guard lock(dispatcher_mutex);
        current_dispatcher.reset();
    }
    if (dispatcher_) {
        if (const std::size_t dropped = dispatcher_->Clear())
            log::Infof("[Dispatcher] {} main-thread action(s) dropped at quit", dropped);
        dispatcher_.reset();
    }
    // The scene hears of the quit while it and the store are both still there, so whatever
    // components write now is included in the save below.
    Scene::BroadcastQuit();
    ResetEngineState();
    // A store in memory has said so once; it has nothing to write to.
    if (prefs_ && !prefs_->InMemory() && !prefs_->Save())
        log::Error("[App] the preference store could not be saved at quit");
    PreferenceStore::SetCurrent(nullptr);
    prefs_.reset();
    log::Info("[App] quit");
    log::CloseFile();
    CloseVideo();
    Time::SetRealtimeSource({});
    mx::Input::Instance().Reset();
    RestoreSignals();
    // Given up only after the log and the store, which live in it, are closed.
    folder_.reset();
    running_ = false;
    current_app = nullptr;
}

// Ends the run abruptly: unlike Shutdown, it neither tells the scene about the quit nor calls
// Save.
void App::Kill() {
    if (!running_) return;
    log::Info("[App] killed");
    // The store goes before the scene, the reverse of Shutdown, so components being destroyed find
    // no current store to write to.
    PreferenceStore::SetCurrent(nullptr);
    prefs_.reset();
    TweenManager::Get().Clear();
    Scene::DestroyAll();
    log::CloseFile();
    CloseVideo();
    Time::SetRealtimeSource({});
    mx::Input::Instance().Reset();
    RestoreSignals();
    folder_.reset();
    running_ = false;
    quit_requested_ = false;
    current_app = nullptr;
}

}  // namespace mx
