#pragma once
// The app a benchmark runs: headless (drawing off-screen with the software renderer when
// asked, at the default 540x960), on a fresh temporary data folder that is removed with it,
// with the console log quiet so the figures stay readable. Benchmarks that need a screen
// set up derive from it.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/App.hpp"
#include "engine/Log.hpp"

namespace benchapp {

struct BenchApp {
    std::filesystem::path dir;
    std::unique_ptr<mx::App> app;

    explicit BenchApp(bool offscreen = false) {
        mx::log::SetConsole(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "marivex-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                      : std::filesystem::temp_directory_path() / "marivex-bench";
        mx::AppOptions options;
        options.data_dir = dir;
        options.offscreen = offscreen;
        app = std::make_unique<mx::App>(options);
        app->Start();
    }
    ~BenchApp() {
        app.reset();  // shuts the app down and lets go of the folder's lock and store
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;
};

}  // namespace benchapp
