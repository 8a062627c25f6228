#pragma once
// A headless app for tests: starts on a fresh temporary data folder (deleted at the
// end), advances frames or seconds on the virtual clock, sets the device wall clock,
// the real-time counter and the time scale, raises pause, focus and quit, and restarts
// on the same folder to stand for a new process. The console log stays quiet; the
// recent log is printed when the test has failed. Declare whatever components and
// routines write to before the harness: its teardown still makes their quit and
// destroy calls and cancels their routines.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/App.hpp"
#include "engine/DateTime.hpp"
#include "engine/Input.hpp"

class AppHarness {
public:
    // Forces headless; a data_dir in options is replaced by the temporary folder.
    explicit AppHarness(mx::AppOptions options = {});
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    mx::App& App() { return *app_; }
    mx::Input& Input() { return app_->Input(); }
    const std::filesystem::path& DataDir() const { return dir_; }

    void Frames(int n = 1) { app_->Step(n); }
    // Frames until `seconds` of game time have passed.
    void Seconds(double seconds) { app_->StepSeconds(seconds); }
    // Frames covering `seconds` of real time, whatever the time scale.
    void RealSeconds(double seconds);
    // Frames until the condition holds, at most `bound_seconds` of real time; past the
    // bound the test fails (with `what` in the message) and false comes back.
    bool RunUntil(const std::function<bool()>& condition, double bound_seconds = 10.0,
                  std::string_view what = "condition");

    void SetTimeScale(double scale);
    // The device clock reads `local` now and runs on with real time.
    void SetWallClock(mx::DateTime local);
    // Real time jumps ahead without frames (a device asleep).
    void AdvanceRealtime(double seconds) { app_->AdvanceRealtime(seconds); }

    void Pause(bool paused) { app_->SetPaused(paused); }
    void Focus(bool focused) { app_->SetFocused(focused); }
    void Minimise() { app_->Minimise(); }
    void Restore() { app_->Restore(); }
    // The quit sequence (quit calls, every node destroyed, store saved).
    void Quit() { app_->Shutdown(); }
    // Quits, forgets what a process would forget, starts again on the same folder.
    void Restart();
    // The same after a kill: no quit calls, and storage holds only what was saved before.
    void KillAndRestart();

    static bool LogContains(std::string_view text);

    // Resets that a new process implies for statics the harness cannot see; they run at
    // every Restart and when the harness ends.
    static void AddProcessReset(std::function<void()> reset);

private:
    void StartApp();
    void ForgetProcess();

    mx::AppOptions options_;
    std::filesystem::path dir_;
    std::unique_ptr<mx::App> app_;
};
