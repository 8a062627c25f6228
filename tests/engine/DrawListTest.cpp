/*
 * Renders canvases and particle effects to an offscreen target and compares single pixels, to
 * check that drawing order and blending hold across both kinds of content. Each test lays out
 * solid panels and one-particle effects, runs a few frames, then takes a shot and samples points
 * chosen so that only one expected layer can explain the colour. Sizes matter: a panel or effect
 * reaches half its size to each side of its centre.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "UiTestScene.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "support/AppHarness.hpp"
#include "support/ScreenPixels.hpp"

using namespace mx;
using namespace uitest;

namespace {

using screentest::Offscreen;
using screentest::Rgb;
using screentest::Screen;

// Allows 3 steps of 255 per channel for rounding, far less than the gaps between the colours
// compared.
void ExpectColor(Rgb got, Rgb want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 3) << where;
    EXPECT_NEAR(got.g, want.g, 3) << where;
    EXPECT_NEAR(got.b, want.b, 3) << where;
}

std::shared_ptr<const Sprite> SolidSprite(const char* name, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // The surface is freed by SDL when its last owner lets go, so callers need not keep it.
    return std::make_shared<const Sprite>(name, std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
}

// One still particle of `size` (node units) at the node's origin.
ParticleSystemRenderer* Effect(Node* parent, Vec3 position, float size, std::shared_ptr<const Sprite> sprite,
                               int order, ParticleBlend blend = ParticleBlend::Alpha) {
    Node* n = Node::Create("fx", parent);
    n->position = position;
    auto* ps = n->AddComponent<ParticleSystem>();
    // Stopped and emptied before the ranges are set, so the one particle emitted below is the only
    // one. With speed 0 and a life of 100 it stays in place and outlasts the few frames of a test.
    ps->Stop();
    ps->Clear();
    ps->start_speed = {0, 0};
    ps->start_size = {size, size};
    ps->start_lifetime = {100, 100};
    ps->Emit(1);
    auto* r = n->AddComponent<ParticleSystemRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingOrder(static_cast<std::int16_t>(order));
    r->blend = blend;
    return r;
}

class DrawListTest : public ::testing::Test {
protected:
    AppHarness app{Offscreen()};
};

TEST_F(DrawListTest, ParticleEffectsDrawAtTheirOrderAgainstCanvases) {
    ASSERT_NE(app.App().Renderer(), nullptr);
    auto magenta = SolidSprite("magenta", 255, 0, 255);
    Node* back = MakeCanvas("back", 0);
    Node* front = MakeCanvas("front", 10);
    // Outside any canvas at order 5: over the back canvas, under the front one.
    MakePanel(back, "red", {-300, 500}, {300, 300}, {1, 0, 0, 1});
    // No canvas scales this effect, so it is given in world units: (-3, 5) and size 2 cover the
    // same place as (-300, 500) and size 200 on a canvas.
    Effect(nullptr, {-3, 5, 0}, 2, magenta, 5);
    MakePanel(front, "green", {-300, 500}, {100, 100}, {0, 1, 0, 1});
    // Inside the back canvas at order 20: over the front canvas all the same.
    Effect(back, {300, 500, 0}, 200, magenta, 20);
    MakePanel(front, "cover", {300, 500}, {300, 300}, {0, 1, 0, 1});
    // Inside the front canvas at order -1: under the back canvas.
    MakePanel(back, "floor", {0, -300}, {300, 300}, {1, 0, 0, 1});
    Effect(front, {0, -300, 0}, 200, magenta, -1);

    app.Frames(3);
    Screen shot(app, "draw_list_particles.png");
    ASSERT_TRUE(shot.Ok());
    // 130 from the centre is past the effect's half size of 100 but within the red panel's 150.
    // The next sample, at 80, is inside the effect and past the green panel's 50.
    ExpectColor(shot.At(-300 - 130, 500), {255, 0, 0}, "back canvas beyond the world effect");
    ExpectColor(shot.At(-300 + 80, 500), {255, 0, 255}, "world effect over the back canvas");
    ExpectColor(shot.At(-300, 500), {0, 255, 0}, "front canvas over the world effect");
    ExpectColor(shot.At(300 + 130, 500), {0, 255, 0}, "front canvas beyond the canvas effect");
    ExpectColor(shot.At(300, 500), {255, 0, 255}, "canvas effect over the front canvas");
    ExpectColor(shot.At(0, -300), {255, 0, 0}, "back canvas over a low-order effect");
}

TEST_F(DrawListTest, AdditiveAndAlphaEffectsShareOneSprite) {
    ASSERT_NE(app.App().Renderer(), nullptr);
    auto grey = SolidSprite("grey", 100, 100, 100);
    Node* c = MakeCanvas("c", 0);
    MakePanel(c, "floor", {0, 0}, {800, 300}, {0.5f, 0, 0, 1});
    Effect(c, {-200, 0, 0}, 200, grey, 5, ParticleBlend::Alpha);
    Effect(c, {200, 0, 0}, 200, grey, 5, ParticleBlend::Additive);
    // Same order as the additive effect but created after it, so it is drawn next and shows
    // whether the blend mode is set again for the same sprite. Left additive, the centre would
    // read 228, 100, 100.
    Effect(c, {0, 0, 0}, 100, grey, 5, ParticleBlend::Alpha);

    app.Frames(2);
    Screen shot(app, "draw_list_blend.png");
    ASSERT_TRUE(shot.Ok());
    ExpectColor(shot.At(-350, 0), {128, 0, 0}, "floor");
    ExpectColor(shot.At(-200, 0), {100, 100, 100}, "alpha over the floor");
    // The floor's red of 128 plus 100 gives 228, and 0 plus 100 gives 100 in the other channels.
    ExpectColor(shot.At(200, 0), {228, 100, 100}, "added onto the floor");
    ExpectColor(shot.At(0, 0), {100, 100, 100}, "alpha after an additive draw");
}

}  // namespace
