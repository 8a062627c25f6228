#pragma once
// Pixel checks for drawing tests: an off-screen app at the 1080x1920 reference size,
// the frame it drew read back through a saved screenshot, and a saved frame compared
// with its committed reference picture.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/App.hpp"
#include "support/AppHarness.hpp"

namespace screentest {

struct Rgb {
    int r, g, b;
};

// Drawn by the software renderer onto a surface of this size (the reference size unless
// asked otherwise).
inline mx::AppOptions Offscreen(int width = 1080, int height = 1920) {
    mx::AppOptions options;
    options.offscreen = true;
    options.window_width = width;
    options.window_height = height;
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
    int Width() const { return rgba_->w; }
    int Height() const { return rgba_->h; }
    // Reference pixels from the screen centre, y up.
    Rgb At(int x, int y) const {
        int px = 540 + x, py = rgba_->h - 1 - (960 + y);
        auto* p = static_cast<Uint8*>(rgba_->pixels) + py * rgba_->pitch + px * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* rgba_ = nullptr;
};

// The frame the app drew now, saved as <build>/screenshots/<name> and compared with
// <reference_dir>/<name>: a pixel differs when a channel is more than 24 apart, and at most
// 0.2 % of the pixels may. MX_UPDATE_REFERENCES=1 writes the reference from the shot instead.
inline void ExpectFrameMatchesReference(AppHarness& app, const std::filesystem::path& reference_dir,
                                        const char* name) {
    ASSERT_NE(app.App().Renderer(), nullptr);
    auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    const auto shot = dir / name;
    ASSERT_TRUE(app.App().SaveScreenshot(shot));
    const auto ref = reference_dir / name;
    if (const char* update = std::getenv("MX_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        std::filesystem::copy_file(shot, ref, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(ref))
        << ref << " missing; run with MX_UPDATE_REFERENCES=1 to make it";
    auto load = [](const std::filesystem::path& file) -> SDL_Surface* {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        return rgba;
    };
    SDL_Surface* a = load(shot);
    SDL_Surface* b = load(ref);
    const bool same_size = a && b && a->w == b->w && a->h == b->h;
    long differing = 0;
    if (same_size)
        for (int y = 0; y < a->h; ++y) {
            auto* pa = static_cast<Uint8*>(a->pixels) + y * a->pitch;
            auto* pb = static_cast<Uint8*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < a->w * 4; x += 4) {
                bool off = false;
                for (int k = 0; k < 3; ++k) off = off || std::abs(pa[x + k] - pb[x + k]) > 24;
                differing += off;
            }
        }
    EXPECT_TRUE(same_size) << shot << " and " << ref << " must both load, at one size";
    if (same_size) {
        const long total = static_cast<long>(a->w) * a->h;
        EXPECT_LE(differing * 1000, total * 2)
            << differing << " of " << total << " pixels differ from " << ref;
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
}

}  // namespace screentest
