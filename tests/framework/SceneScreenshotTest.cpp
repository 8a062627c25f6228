/*
 * Renders stacked screens offscreen and checks real pixels, to prove that the dimming lies
 * directly below the topmost screen and moves down when that screen closes. Shoot must come first
 * in each round, because At and Ink read the picture it stores in shot_. Test points count from
 * the bottom left of a 1080 x 1920 frame, and At shifts them to the centre origin of Screen: (200,
 * 1000) becomes (-340, 40).
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/SceneFixture.hpp"
#include "support/ScreenPixels.hpp"

namespace {

using screentest::Rgb;

class SceneScreenshotTest : public SceneFixture {
protected:
    SceneScreenshotTest() : SceneFixture(screentest::Offscreen()) {}

    // Draws the frame to a PNG in the build folder and reads it back.
    void Shoot(const std::string& name) {
        shot_ = std::make_unique<screentest::Screen>(h, name.c_str());
        ASSERT_TRUE(shot_->Ok());
        ASSERT_EQ(shot_->Width(), 1080);
        ASSERT_EQ(shot_->Height(), 1920);
    }
    // The pixel at a reference point (bottom-left origin).
    Rgb At(int x, int y) const { return shot_->At(x - 540, y - 960); }
    // keep is the share of brightness left under the dimming: green 0.7 at keep 0.2 gives 0.7 x
    // 0.2 x 255 = 35.7, with 3 levels of tolerance.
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

    std::unique_ptr<screentest::Screen> shot_;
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
    // Two screens lie above this panel, yet it is dimmed once: 0.2 remains, not 0.2 x 0.2 = 0.04.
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
