/*
 * Checks two components that send a camera's picture to a texture: UIRenderImage, which uses its
 * own fixed size, and UICanvas3D, which follows the screen. The tests build their nodes in an
 * offscreen app and run two frames, so that the components can act before the results are read.
 */
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RawImage.hpp"
#include "framework/UICanvas3D.hpp"
#include "framework/UIRenderImage.hpp"
#include "support/AppHarness.hpp"
#include "support/ScreenPixels.hpp"

using namespace mx;

namespace {

using screentest::Offscreen;

}  // namespace

TEST(UIRenderImageTest, ShowsTheCameraAtNativeSizeAndFreesTheTextureWithItself) {
    AppHarness app{Offscreen()};
    ASSERT_NE(app.App().Renderer(), nullptr);
    auto* cam = Node::Create("eye")->AddComponent<Camera>();
    Node* canvas = Node::Create("show");
    canvas->AddComponent<Canvas>();
    Node* image_node = Node::Create("image", canvas);
    image_node->AddComponent<RawImage>();
    auto* shower = image_node->AddComponent<UIRenderImage>();
    // Set before the first frame runs, so the component has its camera by then.
    shower->_Camera = cam;

    app.Frames(2);
    EXPECT_EQ(cam->TargetWidth(), UIRenderImage::kWidth);
    EXPECT_EQ(cam->TargetHeight(), UIRenderImage::kHeight);
    EXPECT_NE(cam->CurrentTarget(), nullptr);
    EXPECT_FLOAT_EQ(image_node->size.x, 1920);
    EXPECT_FLOAT_EQ(image_node->size.y, 1080);

    // Only the image node goes; the camera lives on, so the component has to release the target as
    // it is destroyed.
    Destroy(image_node);
    app.Frames(2);
    EXPECT_EQ(cam->CurrentTarget(), nullptr);
    EXPECT_FALSE(cam->HasTarget()) << "the camera goes back to the screen";
}

TEST(UIRenderImageTest, WithoutACameraWarnsAndDrawsNothing) {
    AppHarness app{Offscreen()};
    // _Camera is left unset, and the frames must still run through.
    Node* image_node = Node::Create("image");
    image_node->AddComponent<RawImage>();
    image_node->AddComponent<UIRenderImage>();
    app.Frames(2);
    EXPECT_TRUE(mx::log::RecentContains("[UIRenderImage]"));
}

TEST(UICanvas3DTest, CameraDrawsIntoAScreenSizedTextureShownInTheRawImage) {
    AppHarness app{Offscreen()};
    ASSERT_NE(app.App().Renderer(), nullptr);
    Node* raw_node = Node::Create("raw");
    auto* raw = raw_node->AddComponent<RawImage>();
    Node* eye = Node::Create("eye");
    auto* cam = eye->AddComponent<Camera>();
    // No camera is assigned: the component sits on the camera's own node, and that camera must
    // receive the target.
    auto* c3d = eye->AddComponent<UICanvas3D>();
    c3d->RawImage = raw;
    app.Frames(2);
    EXPECT_EQ(cam->TargetWidth(), app.App().ScreenWidth());
    EXPECT_EQ(cam->TargetHeight(), app.App().ScreenHeight());
    EXPECT_NE(cam->CurrentTarget(), nullptr);
    EXPECT_TRUE(raw->WantsTexture());
}
