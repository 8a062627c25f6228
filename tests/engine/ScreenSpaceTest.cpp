/*
 * Checks that screen points convert into a rect's local space and back, for an overlay canvas and
 * for one drawn by a camera. The same scene of nested nodes is built afresh for each mode, run for
 * one frame and then queried through RectTransformUtility, so both modes must give the same local
 * points. ScreenOf turns scene coordinates into the screen points used as input and as expected
 * results.
 */
#include <gtest/gtest.h>

#include "UiTestScene.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

namespace {

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

TEST(ScreenSpace, ScreenPointsMapIntoATurnedScaledRectAndBackOnBothCanvasKinds) {
    for (RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
        SCOPED_TRACE(mode == RenderMode::ScreenSpaceOverlay ? "overlay" : "camera");
        AppHarness app;
        Node* canvas = MakeCanvas("screen", 0);
        canvas->GetComponent<Canvas>()->render_mode = mode;
        Node* pile = Node::Create("pile", canvas);
        pile->position = {200, 300, 0};
        pile->rotation_z = 90;
        pile->scale = {2, 2, 1};
        pile->pivot = {0, 0};
        if (mode == RenderMode::ScreenSpaceCamera) {
            // The camera is moved off the origin so that a conversion ignoring its position would
            // miss. PlaceRoot has to follow the move, because it places the canvas relative to the
            // camera.
            Camera::EnsureUiCamera()->node()->position = {1, -2, 0};
            canvas->GetComponent<Canvas>()->PlaceRoot();  // the canvas sits in front of its camera
        }
        app.Frames(1);

        Vec2 local{-1, -1};
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(pile, ScreenOf({200, 300}), local));
        ExpectNear(local, {0, 0}, "the pivot");
        // 20 px up on screen is +x of a rect turned a quarter left, at half the units.
        RectTransformUtility::ScreenPointToLocalPointInRectangle(pile, ScreenOf({200, 320}), local);
        ExpectNear(local, {10, 0}, "up on screen");
        // (-7, 4) doubles to (-14, 8), turns a quarter left to (-8, -14) and lands at (192, 286)
        // from the pivot's (200, 300).
        ExpectNear(RectTransformUtility::LocalPointToScreenPoint(pile, {-7, 4}), ScreenOf({192, 286}),
                   "back");

        // A card moved under another parent keeping its world place stays where the screen shows it.
        Node* card = Node::Create("card", pile);
        card->position = {30, 5, 0};
        Node* board = Node::Create("board", canvas);
        board->position = {-100, 50, 0};
        Vec2 before = RectTransformUtility::WorldToScreenPoint(card, card->WorldPosition());
        card->SetParent(board, true);
        ExpectNear(RectTransformUtility::WorldToScreenPoint(card, card->WorldPosition()), before,
                   "re-parented");
    }
    Vec2 untouched{5, 5};
    // A null rect gives false and leaves the caller's point as it was.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {}, untouched));
    EXPECT_FLOAT_EQ(untouched.x, 5);
}
