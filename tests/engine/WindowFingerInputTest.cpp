/*
 * Feeds raw SDL finger events to a windowed app and checks the touches that Input reports. Events
 * are queued first and take effect at the next Step, so each group of pushes is followed by one
 * step and then the checks. SDL's own finger ids are mapped to small ids that are reused once
 * free.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "support/AppHarness.hpp"

namespace {

// SDL_PushEvent copies the event into its queue, so a local one will do.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(WindowFingerInput, SdlTouchesBecomeFingersWithTheLowestFreeIds) {
    AppHarness scratch;  // only for a temporary folder
    auto dir = scratch.DataDir() / "window";
    // Shut down before the second app starts, leaving just the folder path in use.
    scratch.Quit();
    mx::AppOptions options;
    options.headless = false;  // SDL's dummy video driver in tests
    options.data_dir = dir;
    mx::App app(options);
    ASSERT_TRUE(app.Start()) << app.LastError();

    // Window fractions; the 540x960 window shows the 1080x1920 canvas, y up.
    PushFinger(SDL_FINGERDOWN, 77, 0.25f, 0.75f);
    SDL_Event made_up{};  // the mouse press SDL makes from the touch
    made_up.type = SDL_MOUSEBUTTONDOWN;
    made_up.button.which = SDL_TOUCH_MOUSEID;
    made_up.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&made_up);
    app.Step(1);
    ASSERT_EQ(mx::Input::Touches().size(), 1u);
    EXPECT_EQ(mx::Input::Touches()[0].finger_id, 0) << "the first finger is 0, as the mouse";
    // x is 0.25 * 1080 = 270. SDL counts y from the top, so it becomes (1 - 0.75) * 1920 = 480.
    EXPECT_NEAR(mx::Input::Touches()[0].position.x, 270, 0.5f);
    EXPECT_NEAR(mx::Input::Touches()[0].position.y, 480, 0.5f);

    PushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    app.Step(1);
    ASSERT_EQ(mx::Input::Touches().size(), 2u);
    EXPECT_EQ(mx::Input::Touches()[1].finger_id, 1);

    PushFinger(SDL_FINGERUP, 77, 0.25f, 0.75f);
    PushFinger(SDL_FINGERMOTION, 9, 0.5f, 0.25f);
    app.Step(1);
    ASSERT_EQ(mx::Input::Touches().size(), 1u);
    // The remaining finger keeps id 1 though it is now first in the list, so look touches up by id
    // and not by index.
    EXPECT_EQ(mx::Input::Touches()[0].finger_id, 1);
    EXPECT_NEAR(mx::Input::Touches()[0].position.y, 1440, 0.5f);
    EXPECT_TRUE(mx::Input::PointerUp());

    PushFinger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);  // id 0 is free again
    app.Step(1);
    ASSERT_EQ(mx::Input::Touches().size(), 2u);
    EXPECT_EQ(mx::Input::Touches()[1].finger_id, 0);
    app.Shutdown();
}
