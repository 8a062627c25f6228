#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/SceneFixture.hpp"

namespace {

mx::AppOptions Offscreen() {
    mx::AppOptions o;
    o.offscreen = true;
    o.window_width = 1080;
    o.window_height = 1920;
    return o;
}

struct Rgb {
    int r, g, b;
};

class SceneScreenshotTest : public SceneFixture {
protected:
    SceneScreenshotTest() : SceneFixture(Offscreen()) {}

    // Draws the frame to a PNG in the build folder and reads it back.
    void Shoot(const std::string& name) {
        const auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        const auto file = dir / name;
        ASSERT_TRUE(h.App().SaveScreenshot(file));
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        shot_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
        ASSERT_EQ(shot_->w, 1080);
        ASSERT_EQ(shot_->h, 1920);
    }
    // The pixel at a reference point (bottom-left origin).
    Rgb At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(shot_->pixels) + (1919 - y) * shot_->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2]};
    }
    static void ExpectNear(Rgb got, float r, float g, float b, float keep, const char* what) {
        EXPECT_NEAR(got.r, r * keep * 255, 3) << what;
        EXPECT_NEAR(got.g, g * keep * 255, 3) << what;
        EXPECT_NEAR(got.b, b * keep * 255, 3) << what;
    }
    // Pixels in the box clearly darker than the button face.
    int Ink(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y).r < 120) ++n;
        return n;
    }

    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, FreeSurface> shot_;
};

}  // namespace

TEST_F(SceneScreenshotTest, DimmingSitsBelowTheTopScreen) {
    Navigate(MySceneManager::GetBack(), "base_screen.prefab");
    Navigate(MySceneManager::GetDefault(), "dialog_a.prefab");
    BaseScene* front = Navigate(MySceneManager::GetFront(), "front_screen.prefab");
    h.Seconds(1);
    Shoot("layers_three.png");
    ExpectNear(At(790, 250), 0.2f, 0.3f, 0.9f, 1, "front panel, undimmed");
    ExpectNear(At(200, 1000), 0.2f, 0.7f, 0.3f, 0.2f, "default panel, dimmed");
    ExpectNear(At(540, 1690), 0.8f, 0.2f, 0.2f, 0.2f, "back panel, dimmed");

    MySceneManager::GetFront()->Close(front, Out(), {}, {});
    h.Seconds(1);
    Shoot("layers_two.png");
    ExpectNear(At(200, 1000), 0.2f, 0.7f, 0.3f, 1, "default panel, now on top");
    ExpectNear(At(540, 1690), 0.8f, 0.2f, 0.2f, 0.2f, "back panel, still dimmed");
    ExpectNear(At(300, 760), 0.95f, 0.95f, 0.95f, 1, "button face");
    EXPECT_GT(Ink(290, 750, 540, 900), 200) << "确定";
    EXPECT_GT(Ink(540, 750, 790, 900), 200) << "OK";
}
