// Resized sprites on the software renderer: once a size holds for two frames the draw
// takes a resampled copy, which must look exactly like the resized draw it replaces, and
// the copy goes when its sprite goes.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>

#include "UiTestScene.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

namespace {

// 200 x 200 texels: four coloured quadrants, a transparent frame and a half-transparent band.
std::shared_ptr<const Sprite> PatternSprite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            Uint8 a = (x < 6 || y < 6 || x >= 194 || y >= 194) ? 0 : (y / 20 == 4 ? 128 : 255);
            Uint8 r = x < 100 ? 230 : 20, g = y < 100 ? 200 : 40, b = static_cast<Uint8>((x + y) % 256);
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
        }
    return std::make_shared<const Sprite>("pattern", std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
}

SDL_Surface* Shot(AppHarness& app, const char* name) {
    auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    auto file = dir / name;
    if (!app.App().SaveScreenshot(file)) return nullptr;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

long DifferingPixels(SDL_Surface* a, SDL_Surface* b) {
    long n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            auto* pa = static_cast<Uint8*>(a->pixels) + y * a->pitch + x * 4;
            auto* pb = static_cast<Uint8*>(b->pixels) + y * b->pitch + x * 4;
            n += pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2];
        }
    return n;
}

}  // namespace

TEST(ResampledDraw, SettledSizesDrawFromACopyThatLooksTheSameAndGoesWithItsSprite) {
    AppOptions options;
    options.offscreen = true;
    options.window_width = 540;  // half the reference: every sprite below is drawn resized
    options.window_height = 960;
    AppHarness app(options);
    ASSERT_NE(app.App().Renderer(), nullptr);
    const std::size_t copies_before = TextureCache::ResampledCount();

    Node* canvas = MakeCanvas("c", 0);
    auto sprite = PatternSprite();
    Image* plain = MakePanel(canvas, "plain", {-200, 200}, {144, 200});
    plain->SetSprite(sprite);
    Image* gray = MakePanel(canvas, "gray", {200, 200}, {144, 200});
    gray->SetSprite(sprite);
    gray->SetGray(true);
    Image* faded = MakePanel(canvas, "faded", {0, -300}, {300, 300}, {1, 1, 1, 0.5f});
    faded->SetSprite(sprite);
    // Half off the screen's left edge.
    Image* clipped = MakePanel(canvas, "clipped", {-540, -300}, {200, 200});
    clipped->SetSprite(sprite);

    app.Frames(1);  // sizes seen once: drawn resized
    EXPECT_EQ(TextureCache::ResampledCount(), copies_before);
    SDL_Surface* resized = Shot(app, "resampled_first.png");
    app.Frames(2);  // settled: drawn from copies
    EXPECT_EQ(TextureCache::ResampledCount(), copies_before + 4);
    SDL_Surface* copied = Shot(app, "resampled_settled.png");
    ASSERT_TRUE(resized && copied);
    EXPECT_LE(DifferingPixels(resized, copied), 20) << "the copies look like the resized draws";
    SDL_FreeSurface(resized);
    SDL_FreeSurface(copied);

    // A size that changes every frame gets no copies.
    const std::size_t settled = TextureCache::ResampledCount();
    for (int i = 1; i <= 5; ++i) {
        plain->node()->size = {144.f + 8.f * static_cast<float>(i), 200};
        app.Frames(1);
    }
    EXPECT_EQ(TextureCache::ResampledCount(), settled);

    // Once nothing holds the sprite, its texture and every copy of it go.
    for (Image* i : {plain, gray, faded, clipped}) Destroy(i->node());
    sprite.reset();
    app.Frames(2);
    EXPECT_EQ(TextureCache::ResampledCount(), copies_before);
}
