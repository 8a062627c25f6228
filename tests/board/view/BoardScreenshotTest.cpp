// The play screen as the software renderer draws it: a dealt board once the tops have
// turned, and a 12-card run held halfway over the next pile. Each shot is compared with
// its committed reference; MX_UPDATE_REFERENCES=1 writes the references instead.

#include "BoardTestSupport.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/App.hpp"

namespace boardtest {
namespace {

mx::AppOptions Offscreen() {
    mx::AppOptions o;
    o.offscreen = true;
    o.window_width = 540;
    o.window_height = 960;
    return o;
}

SDL_Surface* LoadRgba(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

class BoardScreenshotTest : public BoardTest {
protected:
    BoardScreenshotTest() : BoardTest(Offscreen()) {}

    // Saves the frame and compares it with the reference: a pixel differs when a channel
    // is more than 24 apart, and at most 0.2 % of the pixels may.
    void ExpectMatchesReference(const char* name) {
        ASSERT_NE(app_.App().Renderer(), nullptr);
        auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        const auto shot = dir / name;
        ASSERT_TRUE(app_.App().SaveScreenshot(shot));
        const auto ref = std::filesystem::path(MX_SOURCE_DIR) / "tests/board/view/references" / name;
        if (const char* update = std::getenv("MX_UPDATE_REFERENCES"); update && std::string(update) == "1") {
            std::filesystem::copy_file(shot, ref, std::filesystem::copy_options::overwrite_existing);
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(ref)) << ref << " missing; run with MX_UPDATE_REFERENCES=1";
        SDL_Surface* a = LoadRgba(shot);
        SDL_Surface* b = LoadRgba(ref);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        long differing = 0;
        for (int y = 0; y < a->h; ++y) {
            auto* pa = static_cast<Uint8*>(a->pixels) + y * a->pitch;
            auto* pb = static_cast<Uint8*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < a->w * 4; x += 4) {
                bool off = false;
                for (int k = 0; k < 3; ++k) off = off || std::abs(pa[x + k] - pb[x + k]) > 24;
                differing += off;
            }
        }
        const long total = static_cast<long>(a->w) * a->h;
        EXPECT_LE(differing * 1000, total * 2)
            << differing << " of " << total << " pixels differ from " << ref;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
};

TEST_F(BoardScreenshotTest, DealtBoardAfterTheFlips) {
    StartPlayable(Fixture("fresh_deal.json"));
    ExpectMatchesReference("board_dealt.png");
}

TEST_F(BoardScreenshotTest, TwelveCardRunHalfwayOverAnotherPile) {
    StartPlayable(Fixture("run12.json"));
    // The king's run from pile 0, half a column right and a little down: over pile 1.
    const mx::Vec2 home = CardScreen(13);
    PressAndMove(13, {77, -60}, 8);
    ASSERT_TRUE(board_->Dragging());
    EXPECT_NE(CardScreen(13), home);
    app_.Frames(2);
    ExpectMatchesReference("board_run12_drag.png");
    Release();
}

}  // namespace
}  // namespace boardtest
