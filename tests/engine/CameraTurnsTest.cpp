// Screen cameras draw in turns by depth, each its culling mask's layers, a depth-only clear
// drawing over the earlier turns; an image effect on the main camera takes the frame
// through its mesh, leaving what the mesh does not cover as it was, and costs nothing off.

#include <gtest/gtest.h>

#include <memory>

#include "UiTestScene.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/ImageEffect.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"
#include "support/ScreenPixels.hpp"

using namespace mx;
using namespace uitest;

namespace {

using screentest::Rgb;

void Near(Rgb got, Rgb want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 3) << where;
    EXPECT_NEAR(got.g, want.g, 3) << where;
    EXPECT_NEAR(got.b, want.b, 3) << where;
}

// Copies a 200 x 200 square of the frame from the right of the centre to its left.
class CopyEffect final : public ImageEffect {
public:
    const Mesh& EffectMesh(int, int) override {
        mesh_.Clear();
        // Positions bottom-left origin; texture coordinates 0..1 with v running down.
        const float x0 = 140, x1 = 340, y0 = 860, y1 = 1060;
        const float u0 = (x0 + 600) / 1080, u1 = (x1 + 600) / 1080;
        const float v0 = 1 - y1 / 1920, v1 = 1 - y0 / 1920;
        mesh_.vertices.push_back({{x0, y0}, Color::White(), {u0, v1}});
        mesh_.vertices.push_back({{x1, y0}, Color::White(), {u1, v1}});
        mesh_.vertices.push_back({{x1, y1}, Color::White(), {u1, v0}});
        mesh_.vertices.push_back({{x0, y1}, Color::White(), {u0, v0}});
        mesh_.indices = {0, 1, 2, 0, 2, 3};
        return mesh_;
    }

private:
    Mesh mesh_;
};

TEST(CameraTurns, CamerasDrawTheirLayersInDepthOrder) {
    AppHarness app(screentest::Offscreen());
    Camera* main = Camera::EnsureUiCamera();
    main->culling_mask &= ~(1u << 7);
    main->clear_flags = CameraClearFlags::DepthOnly;
    Node* back_node = Node::Create("back camera");
    auto* back = back_node->AddComponent<Camera>();
    back->depth = -1;
    back->culling_mask = 1u << 7;
    back->background_color = {1, 0, 0, 1};
    // A layer-7 panel only the back camera sees, and an overlay panel over it.
    Node* layer7 = MakeCanvas("gradient layer", 0);
    layer7->GetComponent<Canvas>()->render_mode = RenderMode::ScreenSpaceCamera;
    layer7->GetComponent<Canvas>()->world_camera = back;
    layer7->layer = 7;
    MakePanel(layer7, "blue", {-300, 0}, {200, 200}, {0, 0, 1, 1})->node()->layer = 7;
    Node* ui = MakeCanvas("ui", 0);
    MakePanel(ui, "green", {300, 0}, {200, 200}, {0, 1, 0, 1});
    app.Frames(2);
    {
        screentest::Screen shot(app, "camera_turns.png");
        ASSERT_TRUE(shot.Ok());
        Near(shot.At(-300, 0), {0, 0, 255}, "the back camera's layer");
        Near(shot.At(300, 0), {0, 255, 0}, "the main camera's canvas");
        Near(shot.At(0, 600), {255, 0, 0}, "a depth-only clear keeps the earlier background");
    }
    main->clear_flags = CameraClearFlags::SolidColor;
    app.Frames(1);
    screentest::Screen shot(app, "camera_turns_solid.png");
    ASSERT_TRUE(shot.Ok());
    Near(shot.At(-300, 0), {11, 42, 74}, "a solid clear paints over the earlier turn");
    Near(shot.At(300, 0), {0, 255, 0}, "");
}

TEST(CameraTurns, AnImageEffectRedrawsOnlyWhatItsMeshCovers) {
    AppHarness app(screentest::Offscreen());
    Node* ui = MakeCanvas("ui", 0);
    MakePanel(ui, "source", {340, 0}, {200, 200}, {1, 1, 0, 1});
    MakePanel(ui, "left", {-300, 0}, {100, 100}, {0, 0, 1, 1});
    MakePanel(ui, "far", {0, 700}, {100, 100}, {0, 1, 0, 1});
    auto* effect = Camera::EnsureUiCamera()->node()->AddComponent<CopyEffect>();
    effect->enabled = false;
    app.Frames(2);
    const std::size_t calls_off = UiSystem::LastDrawCalls();
    screentest::Screen still(app, "effect_off.png");
    ASSERT_TRUE(still.Ok());

    effect->enabled = true;
    app.Frames(1);
    EXPECT_EQ(UiSystem::LastDrawCalls(), calls_off + 1) << "one pass for the mesh";
    screentest::Screen on(app, "effect_on.png");
    ASSERT_TRUE(on.Ok());
    Near(on.At(-300, 0), {255, 255, 0}, "the copied square covers the blue panel");
    Near(on.At(340, 0), {255, 255, 0}, "the source stays");
    for (auto [x, y] : {std::pair{0, 700}, std::pair{-500, -900}, std::pair{500, 900}, std::pair{-450, 0}}) {
        const Rgb a = still.At(x, y), b = on.At(x, y);
        EXPECT_EQ(a.r, b.r) << x << "," << y << ": off the mesh the frame is as it was";
        EXPECT_EQ(a.g, b.g);
        EXPECT_EQ(a.b, b.b);
    }

    effect->enabled = false;
    app.Frames(1);
    EXPECT_EQ(UiSystem::LastDrawCalls(), calls_off);
}

}  // namespace
