/*
 * Runs the app headless on a temporary folder and lets a test stand in for several processes in a
 * row. Construction and both restarts end in the same two steps: ForgetProcess clears the engine's
 * static state and runs the registered resets, then StartApp builds an app from options_. Because
 * options_.data_dir stays the same, a restarted app finds the folder the last one wrote. The state
 * cleared here is shared by the whole test program, so two harnesses alive at once would disturb
 * each other.
 */
#include "support/AppHarness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/WallClock.hpp"
#include "framework/MySystemHelper.hpp"

namespace {

// Built on first use, so a static initialiser elsewhere can already register a reset. Entries are
// never removed.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marivex-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return std::filesystem::temp_directory_path() / "marivex-test-fallback";
    }
    return pattern;
}

}  // namespace

AppHarness::AppHarness(mx::AppOptions options) : options_(std::move(options)) {
    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    dir_ = MakeTempDir();
    options_.headless = true;
    options_.data_dir = dir_;
    ForgetProcess();
    StartApp();
}

AppHarness::~AppHarness() {
    if (app_) app_->Shutdown();
    app_.reset();
    ForgetProcess();
    mx::WallClock::SetSource({});
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "---- recent log ----\n");
        for (const auto& line : mx::log::Recent()) std::fprintf(stderr, "%s\n", line.text.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void AppHarness::StartApp() {
    app_ = std::make_unique<mx::App>(options_);
    if (!app_->Start()) ADD_FAILURE() << "the app did not start: " << app_->LastError();
}

void AppHarness::ForgetProcess() {
    mx::App::ResetEngineState();  // whatever a test without a harness left behind
    mx::Random::SetSource({});
    mx::Time::Reset();
    MySystemHelper::ResetForTests();
    for (auto& reset : Resets()) reset();
}

void AppHarness::Restart() {
    if (app_) app_->Shutdown();
    app_.reset();
    ForgetProcess();
    StartApp();
}

void AppHarness::KillAndRestart() {
    if (app_) app_->Kill();
    app_.reset();
    ForgetProcess();
    StartApp();
}

void AppHarness::RealSeconds(double seconds) {
    // The small slack keeps rounding noise from adding a frame: a quotient of 6.0000000001 gives 6
    // frames, 6.2 gives 7. Zero or less still steps one.
    auto frames = static_cast<int>(std::ceil(seconds / app_->FixedStep() - 1e-9));
    app_->Step(frames < 1 ? 1 : frames);
}

bool AppHarness::RunUntil(const std::function<bool()>& condition, double bound_seconds,
                          std::string_view what) {
    const double end = mx::Time::RealtimeSinceStartup() + bound_seconds;
    while (!condition()) {
        // Tested after the condition, so one that comes true on the last frame still passes.
        if (mx::Time::RealtimeSinceStartup() >= end) {
            ADD_FAILURE() << what << " did not happen within " << bound_seconds << " s";
            return false;
        }
        app_->Step(1);
    }
    return true;
}

void AppHarness::SetTimeScale(double scale) {
    mx::Time::SetTimeScale(scale);
}

void AppHarness::SetWallClock(mx::DateTime local) {
    // With 12:00:00 set at counter 40, a reading at counter 100 gives 12:01:00.
    const double at = mx::Time::RealtimeSinceStartup();
    mx::WallClock::SetSource([local, at] { return local.AddSeconds(mx::Time::RealtimeSinceStartup() - at); });
}

bool AppHarness::LogContains(std::string_view text) {
    return mx::log::RecentContains(text);
}

void AppHarness::AddProcessReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}
