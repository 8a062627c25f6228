// Rect offsets (a stretched rect's edges moved one at a time, and tweened) and the label's
// bold style and whole-text size tag.

#include <gtest/gtest.h>

#include <string_view>

#include "UiTestScene.hpp"
#include "engine/Node.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Label.hpp"
#include "support/AppHarness.hpp"

using namespace mx;

namespace {

// A 1000 x 2000 parent and a child stretched over it, with the pivot asked for.
struct Stretched {
    Node* parent;
    Node* child;
    explicit Stretched(Vec2 pivot) {
        parent = Node::Create("parent");
        parent->size = {1000, 2000};
        child = Node::Create("child", parent);
        child->anchor_min = {0, 0};
        child->anchor_max = {1, 1};
        child->pivot = pivot;
        // With anchors at 0 and 1 the size is added to the parent's, so zero means exactly as
        // large: 1000 x 2000.
        child->size = {0, 0};
        child->SetAnchoredPosition({0, 0});
    }
    // The child's edges in the parent's pivot space: bottom and top.
    float Bottom() const { return child->position.y - child->RectSize().y * child->pivot.y; }
    // With a pivot of 0.7 the untouched child stands at y = 400, so the top is 400 + 2000 * 0.3 =
    // 1000 and the bottom 400 - 1400 = -1000.
    float Top() const { return child->position.y + child->RectSize().y * (1 - child->pivot.y); }
};

TEST(RectOffsets, EachEdgeMovesAloneWhateverThePivot) {
    AppHarness app;
    // A pivot on the top edge would hide a missing position correction when the bottom moves, and
    // one on the bottom edge when the top moves; the other pivots need both size and position to
    // change.
    for (Vec2 pivot : {Vec2{0.5f, 0.5f}, Vec2{0.5f, 1}, Vec2{0.5f, 0}, Vec2{0.2f, 0.7f}}) {
        Stretched s(pivot);
        EXPECT_FLOAT_EQ(s.child->OffsetMin().y, 0) << pivot.y;
        EXPECT_FLOAT_EQ(s.child->OffsetMax().y, 0) << pivot.y;
        // Moving the bottom up by 300 cuts the height to 1700. For the pivot 0.7 the position must
        // go from 400 to 490, so that 490 + 1700 * 0.3 still gives a top of 1000.
        s.child->SetOffsetMin({0, 300});
        EXPECT_FLOAT_EQ(s.Bottom(), -1000 + 300) << pivot.y;
        EXPECT_FLOAT_EQ(s.Top(), 1000) << "the top stays";
        EXPECT_FLOAT_EQ(s.child->OffsetMin().y, 300);
        // Negative values pull the right and top edges inwards: the width becomes 960 and the
        // height 1600.
        s.child->SetOffsetMax({-40, -100});
        EXPECT_FLOAT_EQ(s.Top(), 1000 - 100) << pivot.y;
        EXPECT_FLOAT_EQ(s.Bottom(), -700) << "the bottom stays";
        EXPECT_FLOAT_EQ(s.child->RectSize().x, 1000 - 40);
        EXPECT_FLOAT_EQ(s.child->OffsetMax().x, -40);
        EXPECT_FLOAT_EQ(s.child->OffsetMin().x, 0);
    }
}

TEST(RectOffsets, TheLowerEdgeTweensWhileTheUpperStays) {
    AppHarness app;
    Stretched s({0.5f, 0});
    DOOffsetMinY(s.child, 800, 1);
    app.Seconds(0.5);
    // Halfway through only loose bounds are tested, so the result does not hang on the easing
    // curve.
    EXPECT_GT(s.child->OffsetMin().y, 100);
    EXPECT_LT(s.child->OffsetMin().y, 800);
    // The pivot is on the bottom edge, so position and height have to change together on every
    // step for the top to hold still.
    EXPECT_FLOAT_EQ(s.Top(), 1000);
    app.Seconds(0.6);
    EXPECT_FLOAT_EQ(s.child->OffsetMin().y, 800);
    EXPECT_FLOAT_EQ(s.Bottom(), -200);
}

TEST(LabelStyle, AWholeTextSizeTagIsReadAndAnythingElseShowsAsWritten) {
    int size = 0;
    std::string_view inner;
    ASSERT_TRUE(Label::ParseWholeSize("<size=24>MON</size>", size, inner));
    EXPECT_EQ(size, 24);
    EXPECT_EQ(inner, "MON");
    ASSERT_TRUE(Label::ParseWholeSize("<size=60></size>", size, inner));
    EXPECT_EQ(inner, "");
    // Refused are a missing opening or closing tag, a size that is empty, not a number, 0 or 9999,
    // a closing tag before the end, and even one space after it.
    for (std::string_view text : {"MON", "<size=24>MON", "MON</size>", "<size=>MON</size>", "<size=x4>MON</size>",
                                  "<size=9999>MON</size>", "<size=0>MON</size>", "<size=24>A</size>B</size>",
                                  "<size=24>MON</size> "})
        EXPECT_FALSE(Label::ParseWholeSize(text, size, inner)) << text;
}

TEST(LabelStyle, RichTextDrawsTheTaggedSizeAndBoldIsItsOwnFace) {
    AppHarness app;
    Node* canvas = uitest::MakeCanvas("canvas", 0);
    Node* n = Node::Create("label", canvas);
    n->size = {600, 200};
    auto* label = n->AddComponent<Label>();
    label->SetFontSize(40);
    label->SetText("<size=24>WED</size>");
    label->GetMesh();
    EXPECT_EQ(label->ResolvedFontSize(), 40) << "without rich text the tag is text";
    // The width of all 19 characters at size 40, against three letters at size 24 once the tag is
    // read.
    const float tagged_width = label->PreferredWidth();
    label->SetRichText(true);
    label->GetMesh();
    EXPECT_EQ(label->ResolvedFontSize(), 24);
    EXPECT_LT(label->PreferredWidth(), tagged_width / 2) << "the tag is not drawn";
    // Measured with rich text already on, so the bold comparison below differs in the face alone.
    const float regular = label->PreferredWidth();
    label->SetBold(true);
    EXPECT_GT(label->PreferredWidth(), regular) << "bold glyphs are wider";
    // Same name and size, yet another font object: the bold flag is part of what the library looks
    // up.
    EXPECT_NE(FontLibrary::Get(FontLibrary::kDefaultFont, 30, true), FontLibrary::Get(FontLibrary::kDefaultFont, 30));
}

}  // namespace
