#include <gtest/gtest.h>

#include "UiTestScene.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

// A panel 200 wide at the canvas centre, under a parent turned by `parent_turn` and itself
// turned by `own_turn`: it draws |cos| as wide, and not at all when its summed turn shows
// its back.
TEST(UiTurn, TurnSqueezesHorizontallyAndHidesTheBackSide) {
    struct Case {
        float parent_turn, own_turn;
        bool drawn;
        float half_width;  // of what is drawn
    };
    const Case cases[] = {
        {0, 0, true, 100},   {60, 0, true, 50},     {0, 300, true, 50},   {120, 0, false, 0},
        {90, 0, false, 0},   {180, 180, true, 100}, {120, 180, true, 50}, {60, 180, false, 0},
        {360, 0, true, 100}, {-60, 0, true, 50},
    };
    AppHarness app;
    for (const Case& c : cases) {
        Node* canvas = MakeCanvas("canvas", 0);
        Node* parent = Node::Create("turned", canvas);
        parent->rotation_y = c.parent_turn;
        Image* panel = MakePanel(parent, "panel", {0, 0}, {200, 300});
        panel->node()->rotation_y = c.own_turn;
        app.Frames(1);
        const std::string where = std::to_string(c.parent_turn) + " + " + std::to_string(c.own_turn);
        EXPECT_EQ(UiSystem::Raycast(ScreenOf({0, 0})) == panel, c.drawn) << where;
        if (c.drawn) {
            EXPECT_EQ(UiSystem::Raycast(ScreenOf({c.half_width - 2, 100})), panel) << where;
            EXPECT_EQ(UiSystem::Raycast(ScreenOf({c.half_width + 2, 100})), nullptr) << where;
            // Node space agrees with what is drawn.
            EXPECT_NEAR(panel->node()->TransformPoint({100, 0}).x - canvas->TransformPoint({0, 0}).x,
                        c.half_width, 0.01f)
                << where;
        }
        Destroy(canvas);
        app.Frames(1);
    }
}
