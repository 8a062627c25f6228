#pragma once
// Pixel checks for drawing tests: an off-screen app at the 1080x1920 reference size,
// and the frame it drew read back through a saved screenshot.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/App.hpp"
#include "support/AppHarness.hpp"

namespace screentest {

struct Rgb {
    int r, g, b;
};

inline mx::AppOptions Offscreen() {
    mx::AppOptions options;
    options.offscreen = true;
    options.window_width = 1080;
    options.window_height = 1920;
    return options;
}

// The screen as the software renderer drew it; the PNG stays in <build>/screenshots/.
class Screen {
public:
    Screen(AppHarness& app, const char* name) {
        auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        auto file = dir / name;
        if (!app.App().SaveScreenshot(file)) return;
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            rgba_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Screen() {
        if (rgba_) SDL_FreeSurface(rgba_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool Ok() const { return rgba_ != nullptr; }
    // Reference pixels from the screen centre, y up.
    Rgb At(int x, int y) const {
        int px = 540 + x, py = rgba_->h - 1 - (960 + y);
        auto* p = static_cast<Uint8*>(rgba_->pixels) + py * rgba_->pitch + px * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* rgba_ = nullptr;
};

}  // namespace screentest
