/*
 * Renders small UI scenes offscreen, saves a screenshot and tests single pixels of the file for
 * layering, blending, masking, greying and text. The scene is built from panels at known places, a
 * few frames run, and the saved image is loaded again through a small reader that counts y upwards
 * as the UI does. The first scene runs at 1080 x 1920, where one UI unit is one pixel; the second
 * at half that size, to show at which size glyphs are made. Counters of built meshes, glyphs and
 * textures are compared as well, to prove that an unchanged scene does no new work.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "UiTestScene.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/SpriteRenderer.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

namespace {

struct Rgb {
    int r, g, b;
};

// Loads one image file and owns both the loaded surface and its converted copy until the
// destructor frees them. Check Ok() first: the size and pixel readers use the copy without testing
// it for null, and coordinates are not checked against the image's edges.
class Shot {
public:
    explicit Shot(const std::filesystem::path& file) : s_(IMG_Load(file.c_str())) {
        // RGBA32 puts the bytes in the order r, g, b, a on any machine, which is what lets At read
        // them one by one.
        if (s_) rgba_ = SDL_ConvertSurfaceFormat(s_, SDL_PIXELFORMAT_RGBA32, 0);
    }
    ~Shot() {
        if (rgba_) SDL_FreeSurface(rgba_);
        if (s_) SDL_FreeSurface(s_);
    }
    bool Ok() const { return rgba_ != nullptr; }
    int W() const { return rgba_->w; }
    int H() const { return rgba_->h; }
    // Screen reference pixels, y up (the shot is 1080x1920).
    Rgb At(int x, int y_up) const {
        // The file's row 0 is the top, so y_up = 0 becomes row 1919 of 1920. Rows are stepped by
        // pitch because a surface may pad them.
        int y = rgba_->h - 1 - y_up;
        auto* p = static_cast<Uint8*>(rgba_->pixels) + y * rgba_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels brighter than `level` on every channel inside a box.
    int Inked(int x0, int y0, int x1, int y1, int level = 200) const {
        // The upper limits x1 and y1 are left out, so boxes that share an edge count no pixel
        // twice.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb c = At(x, y);
                if (c.r > level && c.g > level && c.b > level) ++n;
            }
        return n;
    }

private:
    SDL_Surface* s_ = nullptr;
    SDL_Surface* rgba_ = nullptr;
};

void ExpectColor(Rgb got, Rgb want, const char* where, int tolerance = 2) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

std::shared_ptr<const Sprite> SolidSprite(const char* name, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // The deleter ties the surface to the sprite: it is freed when the last owner lets go.
    return std::make_shared<const Sprite>(name, std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
}

std::filesystem::path ShotPath(const char* name) {
    auto dir = std::filesystem::path(MX_DATA_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// What the tests expect wherever nothing is drawn.
const Rgb kBackground{11, 42, 74};

}  // namespace

TEST(RenderScreenshot, PanelsLabelsMasksAndSpritesLandWhereTheyShould) {
    AppOptions options;
    options.offscreen = true;
    options.window_width = 1080;
    options.window_height = 1920;
    AppHarness app(options);
    ASSERT_NE(app.App().Renderer(), nullptr);

    Node* back = MakeCanvas("back", 0);
    // Red covers x from -400 to -200 and green from -300 to -100, so -370 shows red alone and -250
    // lies in both, where the canvas with the higher order must win.
    MakePanel(back, "red", {-300, 500}, {200, 200}, {1, 0, 0, 1});
    Node* front = MakeCanvas("front", 10);
    MakePanel(front, "green", {-200, 500}, {200, 200}, {0, 1, 0, 1});
    // Half-faded panel: canvas-group alpha blends with the background.
    Node* faded = Node::Create("faded", front);
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakePanel(faded, "blue", {300, 500}, {200, 200}, {0, 0, 1, 1});
    // A mask 100 wide over a panel 300 wide: only the middle shows.
    Image* window = MakePanel(front, "window", {300, 100}, {100, 100}, {0, 0, 0, 0});
    window->node()->AddComponent<RectMask>();
    MakePanel(window->node(), "wide", {0, 0}, {300, 100}, {1, 1, 0, 1});
    // A grey look of a red sprite.
    Image* gray = MakePanel(front, "gray", {-300, 100}, {100, 100});
    gray->SetSprite(SolidSprite("red_sprite", 200, 0, 0));
    gray->SetGray(true);
    // A world-space sprite between the two canvases, 3 units left and 6 down of the centre.
    Node* world = Node::Create("world_sprite");
    world->position = {-3, -6, 0};
    auto* sr = world->AddComponent<SpriteRenderer>();
    sr->SetSprite(SolidSprite("magenta", 255, 0, 255));
    // Between the orders 0 and 10 of the two canvases.
    sr->sorting_order = 5;
    MakePanel(back, "under_sprite", {-300, -600}, {300, 300}, {1, 0, 0, 1});
    MakePanel(front, "over_sprite", {-200, -600}, {100, 100}, {0, 1, 0, 1});
    // The label, both halves of it.
    Node* text = Node::Create("label", front);
    text->position = {0, -200, 0};
    text->size = {600, 160};
    auto* label = text->AddComponent<Label>();
    label->SetText("确定 OK");
    label->SetFontSize(100);
    label->SetAlignment(TextAnchor::MiddleCenter);

    // These frames let the meshes, glyphs and textures be made before the counters are read;
    // otherwise the first build would count as new work in the steady frames.
    app.Frames(3);
    // A steady frame builds nothing new.
    auto rebuilt = Graphic::RebuildCount();
    auto glyphs = Font::RasterisedCount();
    auto uploads = Font::UploadCount();
    auto textures = TextureCache::CreatedCount();
    app.Frames(3);
    EXPECT_EQ(Graphic::RebuildCount(), rebuilt);
    EXPECT_EQ(Font::RasterisedCount(), glyphs);
    EXPECT_EQ(Font::UploadCount(), uploads);
    EXPECT_EQ(TextureCache::CreatedCount(), textures);

    auto file = ShotPath("ui_panels.png");
    ASSERT_TRUE(app.App().SaveScreenshot(file));
    Shot shot(file);
    ASSERT_TRUE(shot.Ok());
    ASSERT_EQ(shot.W(), 1080);
    ASSERT_EQ(shot.H(), 1920);

    // Positions count from the centre of the screen, so each sample is 540 + x and 960 + y.
    ExpectColor(shot.At(540 - 370, 960 + 500), {255, 0, 0}, "red alone");
    ExpectColor(shot.At(540 - 250, 960 + 500), {0, 255, 0}, "green over red");
    // Half blue over the background (11, 42, 74) comes to about (5, 21, 164); the tolerance is one
    // wider for the rounding in the blend.
    ExpectColor(shot.At(540 + 300, 960 + 500),
                {kBackground.r / 2, kBackground.g / 2, (kBackground.b + 255) / 2}, "blue at half alpha", 3);
    ExpectColor(shot.At(540 + 300, 960 + 100), {255, 255, 0}, "inside the mask");
    ExpectColor(shot.At(540 + 400, 960 + 100), kBackground, "outside the mask");
    // Only equal channels and some brightness are required, not an exact grey.
    Rgb g = shot.At(540 - 300, 960 + 100);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    EXPECT_GT(g.r, 30) << "grey, not black";
    ExpectColor(shot.At(540 - 300 - 130, 960 - 600), {255, 0, 0}, "the canvas below the sprite");
    ExpectColor(shot.At(540 - 320, 960 - 600), {255, 0, 255}, "the sprite over the back canvas");
    ExpectColor(shot.At(540 - 200, 960 - 600), {0, 255, 0}, "the front canvas over the sprite");

    // The label sits centred on x = 540: 确定 on the left of the centre, OK on the right.
    int left = shot.Inked(540 - 300, 960 - 280, 540 - 10, 960 - 120);
    // The boxes match the label's own rect, y from 680 to 840, and leave out 10 pixels on each
    // side of the centre, so a glyph near the middle does not count for the wrong half.
    int right = shot.Inked(540 + 10, 960 - 280, 540 + 300, 960 - 120);
    EXPECT_GT(left, 500) << "确定 inked";
    EXPECT_GT(right, 300) << "OK inked";
}

// The screen is half the reference size, so a label of size 100 should draw from 50 px glyphs
// rather than shrink 100 px ones.
TEST(RenderScreenshot, TextOnAHalfSizeScreenIsDrawnAtScreenResolution) {
    AppOptions options;
    options.offscreen = true;
    options.window_width = 540;
    options.window_height = 960;
    AppHarness app(options);
    ASSERT_NE(app.App().Renderer(), nullptr);
    Node* c = MakeCanvas("c", 0);
    Node* text = Node::Create("label", c);
    text->size = {600, 160};
    auto* label = text->AddComponent<Label>();
    label->SetText("确定 OK");
    label->SetFontSize(100);
    label->SetAlignment(TextAnchor::MiddleCenter);
    app.Frames(2);
    // The label's own size stays in UI units and does not follow the screen.
    EXPECT_EQ(label->ResolvedFontSize(), 100);
    Font* drawn = FontLibrary::Get("", 50);
    // The counter is read before the glyph is asked for: had the label used another size, the
    // request would rasterise a new glyph and raise it.
    auto glyphs = Font::RasterisedCount();
    (void)drawn->GlyphFor(U'确');
    EXPECT_EQ(Font::RasterisedCount(), glyphs)
        << "the 50 px face already holds the glyphs of the 100 px label";

    auto file = ShotPath("ui_label_half.png");
    ASSERT_TRUE(app.App().SaveScreenshot(file));
    Shot shot(file);
    ASSERT_TRUE(shot.Ok());
    ASSERT_EQ(shot.W(), 540);
    // Centre 270, 480 in screen pixels; the label's line spans about 40 pixels in height.
    EXPECT_GT(shot.Inked(270 - 150, 480 - 40, 270 - 5, 480 + 40), 250) << "确定 inked";
    // The label's 600 x 160 units are 300 x 80 pixels here, so the two boxes cover it except for 5
    // pixels on each side of the centre.
    EXPECT_GT(shot.Inked(270 + 5, 480 - 40, 270 + 150, 480 + 40), 150) << "OK inked";
}
