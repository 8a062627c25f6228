#include <gtest/gtest.h>

#include "engine/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "support/AppHarness.hpp"

namespace {

// An item of a list scrolled about the screen: its graphics are off only while no part
// of it, by its own height, is on the screen.
TEST(ScrollViewItemCulling, GraphicsGoOffWhollyOffScreenAndBackAtTheFirstRowOnIt) {
    AppHarness h;
    mx::Node* canvas = mx::Node::Create("canvas");
    canvas->AddComponent<mx::Canvas>();
    mx::Node* item = mx::Node::Create("item", canvas);
    item->size = {300, 200};
    auto* image = item->AddComponent<mx::Image>();
    auto* label = mx::Node::Create("label", item)->AddComponent<mx::Label>();
    auto* culling = item->AddComponent<ScrollViewItemCulling>();
    h.Frames(1);
    EXPECT_FLOAT_EQ(culling->_height, 200);
    EXPECT_FLOAT_EQ(culling->_maxRefY, 1920);
    // The canvas centre is at screen y 960; the item's centre at 960 + position.y.
    const struct {
        float y;
        bool shown;
    } steps[] = {{0, true},          {-1059, true},  // 1 px of its top still on screen
                 {-1061, false},     {-1300, false}, {-1059, true}, {1059, true},
                 {1061, false},      {0, true}};
    for (const auto& s : steps) {
        item->position.y = s.y;
        h.Frames(1);
        EXPECT_EQ(culling->_shown, s.shown) << s.y;
        EXPECT_EQ(static_cast<bool>(image->enabled), s.shown) << s.y;
        EXPECT_EQ(static_cast<bool>(label->enabled), s.shown) << s.y;
    }
}

}  // namespace
