#include <gtest/gtest.h>

#include "engine/Node.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "framework/BackgroundCanvas.hpp"
#include "support/AppHarness.hpp"

// A screen canvas made and used in the same frame (the shared effects canvas, the first
// floating score label of a run) must already stand where its camera shows it.
TEST(BackgroundCanvas, ACanvasMadeThisFrameMapsPointsThroughItsCamera) {
    AppHarness app;
    mx::Node* root = mx::Node::Create("effects");
    root->AddComponent<BackgroundCanvas>();
    mx::Node* label = mx::Node::Create("label", root);
    label->position = {100, -200, 0};
    const mx::Vec2 now = mx::RectTransformUtility::LocalPointToScreenPoint(label, {0, 0});
    app.Frames(2);
    const mx::Vec2 later = mx::RectTransformUtility::LocalPointToScreenPoint(label, {0, 0});
    EXPECT_NEAR(now.x, later.x, 0.5f);
    EXPECT_NEAR(now.y, later.y, 0.5f);
    EXPECT_NEAR(later.x, 540 + 100, 0.5f) << "the canvas centre is the screen centre";
    EXPECT_NEAR(later.y, 960 - 200, 0.5f);
}
