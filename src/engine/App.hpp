#pragma once
// The application: takes the data folder and its lock, opens the log file and the
// preference store, and runs the frame loop. Two backends: headless (no window, a
// virtual clock advancing a fixed step per frame and driving both game and real time,
// so tests are exact) and window (SDL2, a resizable portrait window drawing the
// 1080x1920 reference canvas scaled with bars). One App at a time per process; the engine's
// per-process state (scene, routines, tweens, hooks, bundles, caches) lives as long as it.
//
// Frame order: input, starts, updates, routine resumes, AfterRoutines hooks (tweens),
// late updates, draw (Draw hooks), end-of-frame resumes, destroys.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DeviceProfile.hpp"
#include "engine/Input.hpp"
#include "engine/Math.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace mx {

class DataFolder;
class Dispatcher;
class PreferenceStore;
class WorkerPool;

enum class FramePhase {
    AfterInput,     // after input is read, before starts (pumps: network, dispatcher)
    AfterRoutines,  // after routine resumes, before late updates (tweens)
    Draw,           // after the background is cleared, before the frame is shown; only when drawing
};

struct AppOptions {
    bool headless = true;
    std::filesystem::path data_dir;  // empty: the per-user folder
    double fixed_step = 1.0 / 60.0;  // headless seconds per frame
    int window_width = 540;          // window (or off-screen surface) size in pixels
    int window_height = 960;
    int target_frame_rate = 60;
    std::optional<std::uint64_t> seed;
    bool offscreen = false;  // headless: draw with the software renderer onto a surface
    // SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGUSR1 request a normal quit; SIGPIPE is ignored.
    bool handle_signals = false;
    DeviceProfile device;
};

class App {
public:
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;
    static constexpr Color kBackground{11 / 255.f, 42 / 255.f, 74 / 255.f, 1};  // #0B2A4A

    explicit App(AppOptions options = {});
    ~App();  // quits when still running
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Data folder, lock, log file, preference store, window. False with LastError().
    bool Start();
    const std::string& LastError() const { return error_; }
    bool Running() const { return running_; }

    // Frames until a quit is asked for, `frames` frames have run or `seconds` of game
    // time have passed; then the quit sequence. Returns the process exit code.
    int Run(std::optional<std::int64_t> frames = {}, std::optional<double> seconds = {});
    // Runs n frames now, quit requests notwithstanding (tests).
    void Step(int frames = 1);
    // Frames until at least `seconds` of game time have passed (at least one frame).
    void StepSeconds(double seconds);

    void RequestQuit() { quit_requested_ = true; }
    bool QuitRequested() const { return quit_requested_; }
    // Quit calls to every component, every node destroyed, the store saved,
    // "[App] quit" logged, the lock released. Runs once. Asked for inside a frame,
    // it only requests the quit (Run then ends after the frame).
    void Shutdown();
    // Ends the run as a killed process ends (tests): no quit calls, and storage keeps only
    // what was saved before; the store is closed unsaved before the scene is torn down.
    void Kill();

    // Lifecycle raisers (the window backend calls them on minimise and restore).
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    void Minimise();  // focus lost, then pause
    void Restore();   // pause ends, then focus
    bool Paused() const { return paused_; }

    // Headless clock.
    double FixedStep() const { return options_.fixed_step; }
    void SetFixedStep(double seconds);
    // Moves real time on without running frames (a device asleep in the background).
    void AdvanceRealtime(double seconds);

    // Screen.
    int ScreenWidth() const { return screen_w_; }
    int ScreenHeight() const { return screen_h_; }
    float RefreshRate() const { return refresh_rate_; }
    int TargetFrameRate() const { return options_.target_frame_rate; }
    // Window backend: paces (or syncs) frames to it. Headless keeps its fixed step.
    void SetTargetFrameRate(int fps);
    // Portrait only, through SDL's orientation hint (a phone obeys it; a desk window is
    // portrait-sized by its options).
    static void LockPortrait();
    static bool PortraitLocked();
    // Null when nothing is drawn (plain headless). Logical size is the reference canvas.
    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }  // null when headless
    // Saves the current frame as PNG (drawn again first); false with a log line.
    bool SaveScreenshot(const std::filesystem::path& file);
    // Writes the last frame of Run() to this PNG file.
    void SetScreenshotOnExit(std::filesystem::path file) { screenshot_on_exit_ = std::move(file); }

    mx::Input& Input() { return mx::Input::Instance(); }
    const std::filesystem::path& DataDir() const { return data_dir_; }
    const DeviceProfile& Device() const { return options_.device; }
    const AppOptions& Options() const { return options_; }
    PreferenceStore* Preferences() const { return prefs_.get(); }

    static App* Current();
    // The quit signals of handle_signals, installed now (main calls it first thing, so a
    // signal during start-up is answered at the first frame). Start installs them too.
    static void InstallQuitSignals();
    // Unique to this app in the process: an app made where an earlier one lay in memory
    // has the same address, so per-app caches key on this instead.
    std::uint64_t Serial() const { return serial_; }

    // The main-thread dispatcher of the running app, from any thread; null when no app
    // runs (an action posted then has nowhere to go). Pumped every frame after input.
    static std::shared_ptr<mx::Dispatcher> MainDispatcher();
    // The worker pool of the running app (main thread; made at Start, stopped at quit).
    mx::WorkerPool* Workers() const { return pool_.get(); }

    // Hooks run every frame at their phase, in the order added; the id removes one. They
    // belong to the running app: Shutdown drops them all.
    // Hears the window's key presses that are neither the back key nor typing (an SDL key
    // code); the desk's developer keys. None on a phone or headless.
    static inline std::function<void(std::int32_t key)> desk_key_listener;
    static int AddFrameHook(FramePhase phase, std::function<void()> hook);
    static void RemoveFrameHook(int id);
    // Counts the times the hooks were dropped. A system that adds its hook on first use
    // keeps the generation it added it in, and adds it again once that has passed.
    static std::uint64_t HookGeneration();

    // What the engine keeps per process goes back to how a fresh process has it: every
    // node (with its destroy calls), routine, tween and frame hook, the pointer state,
    // the loaded bundles and the shipped-resource, layout and UI caches. Shutdown ends
    // with it, so a second app in the process starts clean; tests call it between cases.
    static void ResetEngineState();

private:
    void Frame();
    void ReadInput();
    // A touch finger (SDL event type, SDL finger id, window fractions) as one of our fingers.
    void ReadFinger(std::uint32_t type, std::int64_t sdl_finger, float x, float y);
    bool TouchOwnsMouseFinger() const;
    // Backspace, Enter and Ctrl+V while a field takes text.
    void ReadTextKey(std::int32_t key, std::uint16_t mod);
    // Starts or stops the window's text input as the focused field wants it.
    void ApplyTextInput();
    void Draw();
    bool OpenWindow();
    bool OpenOffscreen();
    void CloseVideo();
    void Pace();

    AppOptions options_;
    std::uint64_t serial_;
    std::string error_;
    bool running_ = false;
    bool quit_requested_ = false;
    bool in_frame_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool vsync_ = false;
    bool text_input_on_ = false;
    Vec2 text_rect_min_, text_rect_max_;
    double virtual_real_ = 0;     // headless real time, seconds
    double last_frame_real_ = 0;  // window backend: real time of the last frame start
    double next_frame_due_ = 0;
    std::unique_ptr<DataFolder> folder_;
    std::filesystem::path data_dir_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::filesystem::path screenshot_on_exit_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // off-screen target
    bool sdl_video_ = false;
    int screen_w_ = 0, screen_h_ = 0;
    float refresh_rate_ = 60;
    std::vector<std::pair<std::int64_t, int>> touch_fingers_;  // SDL finger id -> our finger id
    std::shared_ptr<mx::Dispatcher> dispatcher_;
    std::unique_ptr<mx::WorkerPool> pool_;
};

}  // namespace mx
