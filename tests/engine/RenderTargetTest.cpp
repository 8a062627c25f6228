/*
 * Tests cameras that draw into a texture, and turning a node about a point in the world. The main
 * test splits two panels of one canvas between the screen and a second camera by layer, shows that
 * camera's texture on the screen through an image, and reads pixels of both from one screenshot.
 * The other tests run without an app, so they clear the scene themselves.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "UiTestScene.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/RawImage.hpp"
#include "support/AppHarness.hpp"
#include "support/ScreenPixels.hpp"

using namespace mx;
using namespace uitest;

namespace {

using screentest::Offscreen;
using screentest::Rgb;
using screentest::Screen;

}  // namespace

TEST(RenderTargetTest, CameraDrawsOnlyItsLayersIntoItsTexture) {
    AppHarness app{Offscreen()};
    ASSERT_NE(app.App().Renderer(), nullptr);
    // The screen leaves layer 5 to the target camera.
    Camera* screen_cam = Camera::EnsureUiCamera();
    // One bit per layer: everything but layer 5.
    screen_cam->culling_mask = ~(1u << 5);
    Node* eye_node = Node::Create("eye");
    eye_node->position = {50, 0, 0};
    auto* eye = eye_node->AddComponent<Camera>();
    eye->culling_mask = 1u << 5;
    eye->SetTargetSize(1080, 1920);

    Node* seen = MakeCanvas("seen", 0);
    auto* canvas = seen->GetComponent<Canvas>();
    canvas->render_mode = RenderMode::ScreenSpaceCamera;
    canvas->world_camera = eye;
    // Only red goes to layer 5; green stays on layer 0, although both hang on the same canvas.
    MakePanel(seen, "red", {300, -500}, {200, 200}, {1, 0, 0, 1})->node()->layer = 5;
    MakePanel(seen, "green", {-300, 500}, {200, 200}, {0, 1, 0, 1});

    // The texture at half size over the middle of the screen.
    Node* show = MakeCanvas("show", 10);
    Node* image_node = Node::Create("image", show);
    image_node->size = {540, 960};
    auto* image = image_node->AddComponent<RawImage>();

    // The target is asked for only after a frame has run, then handed to the image, which needs
    // further frames to show it.
    app.Frames(1);
    ASSERT_NE(eye->CurrentTarget(), nullptr);
    image->SetTexture(eye->CurrentTarget());
    app.Frames(2);
    Screen shot(app, "render_target_layers.png");
    ASSERT_TRUE(shot.Ok());
    // The texture is shown at half size, so the red panel at (300, -500) appears at (150, -250).
    Rgb in_texture = shot.At(150, -250);
    EXPECT_GT(in_texture.r, 250);
    EXPECT_LT(in_texture.g, 5);
    // The image reaches only to 270 and 480 from the centre, so this point and the next lie
    // outside it and show the screen's own drawing.
    EXPECT_LT(shot.At(300, -500).r, 100) << "layer 5 is not drawn on the screen itself";
    EXPECT_GT(shot.At(-300, 500).g, 250) << "the screen draws layer 0";
    EXPECT_LT(shot.At(-150, 250).g, 100) << "the target camera leaves layer 0 out";
    EXPECT_EQ(SDL_GetRenderTarget(app.App().Renderer()), nullptr) << "the screen is the target again";
    // Its mask was changed above, so it must not live on into other tests; the frame after carries
    // the destruction out.
    Destroy(screen_cam->node());
    app.Frames(1);
}

TEST(RenderTargetTest, TargetNeedsARenderer) {
    Node* n = Node::Create("eye");
    auto* cam = n->AddComponent<Camera>();
    EXPECT_EQ(cam->TargetTexture(nullptr), nullptr);
    cam->SetTargetSize(64, 64);
    // Having a target means that a size was set; the texture itself still needs a renderer.
    EXPECT_TRUE(cam->HasTarget());
    EXPECT_EQ(cam->TargetTexture(nullptr), nullptr);
    Scene::DestroyAll();
}

TEST(NodeRotateAroundTest, SwingsWorldPositionAndTurns) {
    Node* parent = Node::Create("parent");
    parent->position = {100, 0, 0};
    Node* n = Node::Create("n", parent);
    n->position = {100, 0, 0};  // world (200, 0)
    // The point is in world space. Read as a local one it would be the node's own place and
    // nothing would move; in the world the arm (100, 0) turns to (0, 100) and ends at (100, 100).
    n->RotateAround({100, 0, 0}, 90);
    Vec3 w = n->WorldPosition();
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 100, 1e-3);
    EXPECT_FLOAT_EQ(n->rotation_z, 90);
    // Half a turn about the origin takes (100, 100) to (-100, -100), and the angle from 90 to -90.
    n->RotateAround({0, 0, 0}, -180);
    w = n->WorldPosition();
    EXPECT_NEAR(w.x, -100, 1e-3);
    EXPECT_NEAR(w.y, -100, 1e-3);
    EXPECT_FLOAT_EQ(n->WorldRotationZ(), -90);
    Scene::DestroyAll();
}
