// The hole mask: its mesh covers the rect except the hole, is rebuilt only when the hole
// changes, and the raycast lets touches in the hole through; the smooth follow and the
// approximate test it is driven by; a mirrored quad drawn the right way round.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "UiTestScene.hpp"
#include "engine/Math.hpp"
#include "engine/ui/HoleMask.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"
#include "support/ScreenPixels.hpp"

using namespace mx;

namespace {

// Area covered by the mesh's triangles.
float Area(const Mesh& mesh) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position;
        const Vec2 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position;
        const Vec2 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])].position;
        // Half the absolute cross product of two edges, so winding doesn't matter. Triangles that
        // overlapped would be counted twice, which makes the total a check against overlap as well
        // as gaps.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

class HoleMaskTest : public ::testing::Test {
protected:
    HoleMaskTest() {
        Node* canvas = uitest::MakeCanvas("canvas", 0);
        Node* n = Node::Create("mask", canvas);
        n->size = {1000, 2000};
        mask = n->AddComponent<HoleMask>();
        mask->SetColor({0, 0, 0, 0.7f});
    }
    // Built before the constructor body runs, so the nodes are created inside a running harness.
    AppHarness app;
    HoleMask* mask = nullptr;
};

// The hole spans x 10 to 190 and y -95 to -5, and the mask x -500 to 500. So (100, 0) is just
// above the hole and dark, (189, -6) is just inside it and (191, -50) just right of it.
TEST_F(HoleMaskTest, ARectangleHoleLeavesFourBandsAroundIt) {
    mask->SetCenter({100, -50});
    mask->SetWidth(180);
    mask->SetHeight(90);
    const Mesh& mesh = mask->GetMesh();
    EXPECT_EQ(mesh.vertices.size(), 16u);
    EXPECT_NEAR(Area(mesh), 1000.f * 2000 - 180 * 90, 1);
    EXPECT_TRUE(mask->Covers({100, 0}));
    EXPECT_FALSE(mask->Covers({100 + 89, -50 + 44}));
    EXPECT_TRUE(mask->Covers({100 + 91, -50}));
    EXPECT_FALSE(mask->Covers({600, 0})) << "outside the rect";
    // A hole larger than the rect leaves nothing dark; none at all darkens it all.
    mask->SetWidth(5000);
    mask->SetHeight(5000);
    EXPECT_NEAR(Area(mask->GetMesh()), 0, 1);
    // The height is still 5000: one zero side is enough for no hole.
    mask->SetWidth(0);
    EXPECT_NEAR(Area(mask->GetMesh()), 1000.f * 2000, 1);
}

TEST_F(HoleMaskTest, ACircleHoleIsCutFromSixtyFourSegments) {
    mask->SetShape(HoleShape::Circle);
    mask->SetCenter({0, 300});
    mask->SetSilder(200);
    const Mesh& mesh = mask->GetMesh();
    EXPECT_GE(mesh.vertices.size(), 4u * HoleMask::kCircleSegments);
    // A 64-gon inscribed in the circle: a hair less hole than pi r^2.
    const float polygon = 0.5f * 64 * 200 * 200 * std::sin(2 * std::numbers::pi_v<float> / 64);
    // The polygon is about 125,462 and the full circle 125,664. The gap of about 202 is wider than
    // the tolerance of 50, so the test also tells the two apart.
    EXPECT_NEAR(Area(mesh), 1000.f * 2000 - polygon, 50);
    EXPECT_FALSE(mask->Covers({0, 300 + 190}));
    EXPECT_TRUE(mask->Covers({0, 300 + 210}));
    mask->SetSilder(0);
    EXPECT_NEAR(Area(mask->GetMesh()), 1000.f * 2000, 50);
}

TEST_F(HoleMaskTest, TheMeshIsRebuiltOnlyWhenTheHoleChanges) {
    mask->SetFloat("_Width", 100);
    mask->GetMesh();
    // The counter is shared by all graphics, so only its change counts. The mesh is fetched first
    // to get any pending rebuild out of the way.
    const std::size_t built = Graphic::RebuildCount();
    mask->SetFloat("_Width", 100);
    mask->SetFloat("_Silder", 40);  // the circle's value, on a rectangle
    EXPECT_FALSE(mask->SetFloat("_Other", 3));
    mask->GetMesh();
    EXPECT_EQ(Graphic::RebuildCount(), built);
    mask->SetFloat("_Height", 100);
    mask->GetMesh();
    EXPECT_EQ(Graphic::RebuildCount(), built + 1);
    EXPECT_FLOAT_EQ(mask->GetFloat("_Height"), 100);
}

TEST_F(HoleMaskTest, TheRaycastTakesTheDarkPartUnlessAFilterDecides) {
    mask->SetWidth(200);
    mask->SetHeight(200);
    app.Frames(1);
    EXPECT_EQ(UiSystem::Raycast(uitest::ScreenOf({0, 300})), mask);
    EXPECT_EQ(UiSystem::Raycast(uitest::ScreenOf({0, 0})), nullptr) << "the hole lets the touch through";
    // The filter's answer replaces the hole test: it accepts every point, so the centre, let
    // through a moment ago, now hits the mask.
    mask->raycast_filter = [](Vec2) { return true; };
    EXPECT_EQ(UiSystem::Raycast(uitest::ScreenOf({0, 0})), mask);
}

TEST(SmoothDampTest, FollowsWithoutOvershootAndEndsOnTheTarget) {
    float value = 1920, velocity = 0;
    float last = value;
    for (int frame = 0; frame < 120; ++frame) {
        // velocity is carried from call to call by reference, and -1 means no speed limit. 120
        // steps of 1/60 s are two seconds, ten times the smooth time of 0.2, long enough to settle
        // within 0.5.
        value = SmoothDamp(value, 100, velocity, 0.2f, -1, 1.f / 60);
        EXPECT_LE(value, last);
        EXPECT_GE(value, 100);
        last = value;
    }
    EXPECT_NEAR(value, 100, 0.5f);
    // A speed limit slows the follow.
    float limited = 1920, v2 = 0, free = 1920, v3 = 0;
    limited = SmoothDamp(limited, 100, v2, 0.2f, 100, 0.1f);
    free = SmoothDamp(free, 100, v3, 0.2f, -1, 0.1f);
    EXPECT_LT(free, limited);
    EXPECT_LT(limited, 1920);
    EXPECT_EQ(SmoothDamp(5, 10, v2, 0.2f, -1, 0), 5) << "no time, no step";
}

TEST(ApproximatelyTest, ToleratesRoundingOnly) {
    const struct {
        float a, b;
        bool same;
    } cases[] = {{1, 1, true},       {1, 1.0000001f, true},     {1, 1.001f, false},      {0, 0, true},
                 {0, 1e-30f, false}, {1e6f, 1e6f + 0.5f, true}, {100.62f, 100.6f, false}};
    for (const auto& c : cases) EXPECT_EQ(Approximately(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(MirroredQuadTest, AHalfTurnedImageShowsItsTextureTheOtherWayRound) {
    AppHarness app{screentest::Offscreen()};
    ASSERT_NE(app.App().Renderer(), nullptr);
    // Left half red, right half blue.
    SDL_Texture* tex =
        SDL_CreateTexture(app.App().Renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 1);
    // One row of two pixels, four bytes each, so the pitch is 8. With a single row the vertical
    // flip in a half turn can't show, and only left and right matter.
    const Uint8 pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    SDL_UpdateTexture(tex, nullptr, pixels, 8);
    Node* canvas = uitest::MakeCanvas("canvas", 0);
    const struct {
        const char* name;
        Vec2 at;
        float turn;
        Vec3 scale;
    } quads[] = {{"plain", {-250, 400}, 0, {1, 1, 1}},
                 {"half turn", {250, 400}, 180, {1, 1, 1}},
                 {"mirrored", {-250, -400}, 0, {-1, 1, 1}}};
    for (const auto& q : quads) {
        Node* n = Node::Create(q.name, canvas);
        n->position = {q.at.x, q.at.y, 0};
        n->size = {300, 150};
        n->rotation_z = q.turn;
        n->scale = q.scale;
        n->AddComponent<RawImage>()->SetTexture(tex);
    }
    app.Frames(2);
    screentest::Screen shot(app, "mirrored_quads.png");
    ASSERT_TRUE(shot.Ok());
    // Each probe lies 100 left of a quad's centre, well inside its left half, which reaches 150.
    EXPECT_GT(shot.At(-250 - 100, 400).r, 200) << "plain: red on the left";
    EXPECT_GT(shot.At(250 - 100, 400).b, 200) << "half turn: blue on the left";
    EXPECT_GT(shot.At(-250 - 100, -400).b, 200) << "mirrored: blue on the left";
    // The quads go, and a frame runs, before the texture they draw is destroyed.
    for (Node* n : {canvas}) Destroy(n);
    app.Frames(1);
    SDL_DestroyTexture(tex);
}

}  // namespace
