/*
 * Checks where layout groups put their children and what size they report. A test builds a parent
 * and children, sets the group's fields, forces a rebuild or runs frames, and compares boxes
 * measured from the parent's top-left corner. Rows, columns, grids and flowing lines are covered,
 * then a fitter that sizes the parent from its group, children left out of the layout, and groups
 * read from a template. Since nodes use pivots, anchors and upward y, the helpers at the top do
 * the conversion and the expected numbers stay plain.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/layout/ContentSizeFitter.hpp"
#include "engine/layout/FlowLayoutGroup.hpp"
#include "engine/layout/GridLayoutGroup.hpp"
#include "engine/layout/HorizontalLayoutGroup.hpp"
#include "engine/layout/LayoutComponents.hpp"
#include "engine/layout/LayoutElement.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/layout/VerticalLayoutGroup.hpp"
#include "support/AppHarness.hpp"

using namespace mx;

namespace {

// A child's rect measured from its parent's top-left corner, y downwards.
struct Box {
    float x, y, w, h;
};

// A node's position is that of its pivot, measured from the parent's pivot with y upwards. In a
// 400 x 100 parent with a centred pivot, a 50 x 20 child with pivot (0.25, 0.75) at (-177.5, 40)
// has its left edge at -190 and its top at 45, which gives x 10 and y 5.
Box In(const Node* child) {
    const Node* p = child->Parent();
    // RectSize is the real extent; size is only an offset when the anchors are stretched.
    Vec2 cs = child->RectSize(), ps = p->RectSize();
    float left = child->position.x - cs.x * child->pivot.x;
    float top = child->position.y + cs.y * (1 - child->pivot.y);
    return {left + ps.x * p->pivot.x, ps.y * (1 - p->pivot.y) - top, cs.x, cs.y};
}

void ExpectBox(const Node* child, Box want) {
    Box got = In(child);
    EXPECT_NEAR(got.x, want.x, 0.01f) << child->name;
    EXPECT_NEAR(got.y, want.y, 0.01f) << child->name;
    EXPECT_NEAR(got.w, want.w, 0.01f) << child->name;
    EXPECT_NEAR(got.h, want.h, 0.01f) << child->name;
}

Node* Parent(Vec2 size) {
    Node* n = Node::Create("group");
    n->size = size;
    return n;
}

// Children with odd pivots and stretched anchors, so placement can't lean on defaults.
Node* Child(Node* parent, Vec2 size, const char* name = "c") {
    Node* c = Node::Create(name, parent);
    c->size = size;
    c->pivot = {0.25f, 0.75f};
    return c;
}

LayoutElement* Element(Node* n, float min_w, float pref_w, float flex_w, float pref_h = -1) {
    auto* e = n->AddComponent<LayoutElement>();
    e->min_width = min_w;
    e->preferred_width = pref_w;
    e->flexible_width = flex_w;
    e->preferred_height = pref_h;
    return e;
}

// want holds the boxes of children a and b, in that order.
struct LineCase {
    const char* what;
    bool vertical;
    TextAnchor alignment;
    bool control_w, control_h, expand_w, expand_h;
    Vec2 parent;
    std::vector<Box> want;
};

}  // namespace

TEST(LayoutGroup, RowsAndColumnsPlaceChildrenUnderPaddingSpacingAndAlignment) {
    AppHarness app;
    // Padding left 10, right 20, top 5, bottom 15 leaves 370 x 80 of a 400 x 100 row. The children
    // take 50 + 10 + 70 = 130 of it, so 240 is over: centred starts at 10 + 120 = 130, right at
    // 250. In the expanding row each slot gets 120 more, 170 and 190 wide; a sits centred at 10 +
    // 60 = 70, and b at 190 + 60 = 250.
    const std::vector<LineCase> cases = {
        {"row upper left",
         false,
         TextAnchor::UpperLeft,
         false,
         false,
         false,
         false,
         {400, 100},
         {{10, 5, 50, 20}, {70, 5, 70, 40}}},
        {"row middle center",
         false,
         TextAnchor::MiddleCenter,
         false,
         false,
         false,
         false,
         {400, 100},
         {{130, 35, 50, 20}, {190, 25, 70, 40}}},
        {"row lower right",
         false,
         TextAnchor::LowerRight,
         false,
         false,
         false,
         false,
         {400, 100},
         {{250, 65, 50, 20}, {310, 45, 70, 40}}},
        {"row expands without controlling: slots spread, children aligned in them",
         false,
         TextAnchor::UpperCenter,
         false,
         false,
         true,
         false,
         {400, 100},
         {{70, 5, 50, 20}, {250, 5, 70, 40}}},
        {"row controls and expands both axes",
         false,
         TextAnchor::UpperLeft,
         true,
         true,
         true,
         true,
         {400, 100},
         {{10, 5, 180, 80}, {200, 5, 180, 80}}},
        {"column upper center",
         true,
         TextAnchor::UpperCenter,
         false,
         false,
         false,
         false,
         {200, 300},
         {{70, 5, 50, 20}, {60, 35, 70, 40}}},
        {"column lower left",
         true,
         TextAnchor::LowerLeft,
         false,
         false,
         false,
         false,
         {200, 300},
         {{10, 215, 50, 20}, {10, 245, 70, 40}}},
        {"column controls and expands height",
         true,
         TextAnchor::UpperLeft,
         false,
         true,
         false,
         true,
         {200, 300},
         {{10, 5, 50, 135}, {10, 150, 70, 135}}},
    };
    // In a controlled and expanded line the children's own sizes play no part: (370 - 10) / 2 =
    // 180 for both, and down the column (280 - 10) / 2 = 135. They have no layout element, so
    // there is nothing to make the shares unequal.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        Node* p = Parent(tc.parent);
        HorizontalOrVerticalLayoutGroup* g;
        if (tc.vertical)
            g = p->AddComponent<VerticalLayoutGroup>();
        else
            g = p->AddComponent<HorizontalLayoutGroup>();
        g->padding = {10, 20, 5, 15};
        g->spacing = 10;
        g->child_alignment = tc.alignment;
        g->child_control_width = tc.control_w;
        g->child_control_height = tc.control_h;
        g->child_force_expand_width = tc.expand_w;
        g->child_force_expand_height = tc.expand_h;
        Node* a = Child(p, {50, 20}, "a");
        Node* b = Child(p, {70, 40}, "b");
        b->anchor_min = {0, 0};  // stretched: the layout must still read and set its real size
        b->anchor_max = {1, 0};
        // With anchors across the full width, size.x is added to the parent's width: 400 + (70 -
        // 400) = 70.
        b->size = {70 - tc.parent.x, 40};
        LayoutRebuilder::ForceRebuild(p);
        ExpectBox(a, tc.want[0]);
        ExpectBox(b, tc.want[1]);
        Destroy(p);
        app.Frames();
    }
}

TEST(LayoutGroup, ControlledSizesShrinkTowardsMinimumAndShareSurplusByWeight) {
    AppHarness app;
    Node* p = Parent({230, 50});
    auto* g = p->AddComponent<HorizontalLayoutGroup>();
    g->padding = {10, 20, 0, 0};
    g->spacing = 10;
    g->child_control_width = true;
    Node* a = Child(p, {1, 10});
    Node* b = Child(p, {1, 10});
    Element(a, 50, 100, 1);
    Element(b, 50, 200, 3);
    // 230 lies 45 % of the way from the minimum total (140) to the preferred one (340).
    LayoutRebuilder::ForceRebuild(p);
    // a gets 50 + 0.45 x 50 = 72.5 and b 50 + 0.45 x 150 = 117.5. Heights stay at 10, since only
    // the width is controlled.
    ExpectBox(a, {10, 0, 72.5f, 10});
    ExpectBox(b, {92.5f, 0, 117.5f, 10});
    // Past the preferred total the surplus (600 - 340) goes 1 : 3.
    p->size = {600, 50};
    LayoutRebuilder::ForceRebuild(p);
    // Of the surplus of 260, 65 goes to a and 195 to b.
    ExpectBox(a, {10, 0, 165, 10});
    ExpectBox(b, {185, 0, 395, 10});
    // Below every minimum children keep their minimum and overflow.
    p->size = {50, 50};
    LayoutRebuilder::ForceRebuild(p);
    // 10 + 50 + 10 = 70 is already past the parent's right edge at 50.
    ExpectBox(b, {70, 0, 50, 10});
}

// Offsets are those of the cell's top-left corner from the parent's, in the order the children
// were added.
struct GridCase {
    const char* what;
    GridConstraint constraint;
    int count;
    GridAxis axis;
    GridCorner corner;
    std::vector<Vec2> want;  // cell offsets of the five children
};

TEST(LayoutGroup, GridFillsCellsByConstraintAxisAndCorner) {
    AppHarness app;
    // A cell and its gap step by 110 across and 60 down. Two columns need 210, three need 320, so
    // a flexible grid 300 wide has two, and five children make three rows. From the lower right
    // the first child takes the last cell of that block, (110, 120), and filling runs left and
    // then up; the block itself stays at the upper left.
    const std::vector<GridCase> cases = {
        {"flexible: as many columns as fit",
         GridConstraint::Flexible,
         0,
         GridAxis::Horizontal,
         GridCorner::UpperLeft,
         {{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}},
        {"three columns",
         GridConstraint::FixedColumnCount,
         3,
         GridAxis::Horizontal,
         GridCorner::UpperLeft,
         {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        {"two rows, filled down first",
         GridConstraint::FixedRowCount,
         2,
         GridAxis::Vertical,
         GridCorner::UpperLeft,
         {{0, 0}, {0, 60}, {110, 0}, {110, 60}, {220, 0}}},
        {"from the lower right",
         GridConstraint::Flexible,
         0,
         GridAxis::Horizontal,
         GridCorner::LowerRight,
         {{110, 120}, {0, 120}, {110, 60}, {0, 60}, {110, 0}}},
        {"a count below one reads one",
         GridConstraint::FixedColumnCount,
         0,
         GridAxis::Horizontal,
         GridCorner::UpperLeft,
         {{0, 0}, {0, 60}, {0, 120}, {0, 180}, {0, 240}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        Node* p = Parent({300, 300});
        auto* g = p->AddComponent<GridLayoutGroup>();
        g->cell_size = {100, 50};
        g->spacing = {10, 10};
        g->constraint = tc.constraint;
        g->constraint_count = tc.count;
        g->start_axis = tc.axis;
        g->start_corner = tc.corner;
        std::vector<Node*> kids;
        // The odd 7 x 7 size has to give way to the cell size.
        for (int i = 0; i < 5; ++i) kids.push_back(Child(p, {7, 7}));
        LayoutRebuilder::ForceRebuild(p);
        for (std::size_t i = 0; i < kids.size(); ++i)
            ExpectBox(kids[i], {tc.want[i].x, tc.want[i].y, 100, 50});
        Destroy(p);
        app.Frames();
    }
}

TEST(LayoutGroup, GridCentresItsBlockAndReportsItsSizeToAFitter) {
    AppHarness app;
    Node* p = Parent({300, 300});
    auto* g = p->AddComponent<GridLayoutGroup>();
    g->cell_size = {100, 50};
    g->spacing = {10, 10};
    g->padding = {5, 5, 5, 5};
    g->child_alignment = TextAnchor::MiddleCenter;
    g->constraint = GridConstraint::FixedColumnCount;
    g->constraint_count = 2;
    Node* a = Child(p, {1, 1});
    Child(p, {1, 1});
    Child(p, {1, 1});
    LayoutRebuilder::ForceRebuild(p);
    // Inside the padding 290 x 290 is left: 5 + (290 - 210) / 2 = 45 and 5 + (290 - 110) / 2 = 95.
    ExpectBox(a, {45, 95, 100, 50});  // block 210 x 110 centred in 300 x 300
    auto* fit = p->AddComponent<ContentSizeFitter>();
    fit->horizontal_fit = FitMode::PreferredSize;
    fit->vertical_fit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(p);
    // Three children in two columns make two rows: 210 + 10 across and 110 + 10 down with padding.
    // Nothing is left over, so a moves to the padding's corner.
    EXPECT_EQ(p->RectSize(), (Vec2{220, 120}));
    ExpectBox(a, {5, 5, 100, 50});
}

TEST(LayoutGroup, GridWithEmptyCellsOrHugeCountsStaysFinite) {
    AppHarness app;
    Node* p = Parent({300, 300});
    auto* g = p->AddComponent<GridLayoutGroup>();
    // Cell plus gap is 0 here, so working out how many fit by plain division would divide by zero.
    g->cell_size = {0, 0};
    Node* a = Child(p, {5, 5});
    Node* b = Child(p, {5, 5});
    LayoutRebuilder::ForceRebuild(p);
    ExpectBox(b, {0, 0, 0, 0});  // every empty cell fits on the first line
    g->cell_size = {10, 10};
    g->constraint = GridConstraint::FixedColumnCount;
    // The largest int: a block width worked out from this count, not from the two children, would
    // lie far outside the rect, and int arithmetic on it could overflow.
    g->constraint_count = 2147483647;
    LayoutRebuilder::ForceRebuild(p);
    ExpectBox(a, {0, 0, 10, 10});
    ExpectBox(b, {10, 0, 10, 10});
    EXPECT_FLOAT_EQ(g->PreferredHeight(), 10);
}

TEST(LayoutGroup, FlowWrapsChildrenIntoAlignedLines) {
    AppHarness app;
    Node* p = Parent({200, 100});
    auto* g = p->AddComponent<FlowLayoutGroup>();
    g->padding = {10, 10, 10, 10};
    g->spacing = 10;
    g->line_spacing = 5;
    // 180 is left inside the padding. a and b take 130, and c would bring it to 200, so it wraps.
    // The second line starts at 10 + 30 + 5 = 45, below the tallest child of the first, and c and
    // d take 170 of it.
    Node* a = Child(p, {60, 20});
    Node* b = Child(p, {60, 30});
    Node* c = Child(p, {60, 20});
    Node* d = Child(p, {1, 1});
    Element(d, -1, 100, -1, 20);  // an element speaks for its size
    LayoutRebuilder::ForceRebuild(p);
    ExpectBox(a, {10, 10, 60, 20});
    ExpectBox(b, {80, 10, 60, 30});
    ExpectBox(c, {10, 45, 60, 20});
    ExpectBox(d, {80, 45, 100, 20});

    g->child_alignment = TextAnchor::MiddleCenter;
    LayoutRebuilder::ForceRebuild(p);
    // Lines of 130 and 170 centred in 180; the 55-high block centred in 80; a short child
    // centred in its line.
    ExpectBox(a, {35, 27.5f, 60, 20});
    // x is 10 + 25 + 60 + 10 = 105, and y is 10 + (80 - 55) / 2 = 22.5; a, ten shorter, sits five
    // lower.
    ExpectBox(b, {105, 22.5f, 60, 30});
    ExpectBox(c, {15, 57.5f, 60, 20});
}

TEST(LayoutGroup, FlowBreaksLinesAtFlexibleChildrenAndNeverLeavesALineEmpty) {
    AppHarness app;
    Node* p = Parent({200, 100});
    auto* g = p->AddComponent<FlowLayoutGroup>();
    Node* a = Child(p, {50, 20});
    Node* br = Child(p, {1, 1});
    // A preferred size of 0 but a flexible width of 1: it takes the 140 left on a's line, which is
    // then full, so b starts a new one.
    Element(br, -1, 0, 1, 0);
    Node* b = Child(p, {50, 20});
    Node* wide = Child(p, {500, 20});
    Node* c = Child(p, {50, 20});
    g->spacing = 10;
    LayoutRebuilder::ForceRebuild(p);
    ExpectBox(a, {0, 0, 50, 20});
    ExpectBox(br, {60, 0, 140, 0});
    // The break has height 0, so a alone sets the first line's height of 20.
    ExpectBox(b, {0, 20, 50, 20});
    ExpectBox(wide, {0, 40, 500, 20});  // too wide for any line: alone on its own
    ExpectBox(c, {0, 60, 50, 20});
    auto* fit = p->AddComponent<ContentSizeFitter>();
    fit->vertical_fit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(p);
    // Four lines of 20, without line spacing.
    EXPECT_FLOAT_EQ(p->RectSize().y, 80);
}

TEST(LayoutGroup, FitterFollowsMinOrPreferredSizeAndLeavesUnconstrainedAxesAlone) {
    AppHarness app;
    Node* p = Parent({999, 999});
    p->pivot = {0, 1};
    auto* g = p->AddComponent<HorizontalLayoutGroup>();
    g->padding = {10, 20, 5, 15};
    g->spacing = 10;
    g->child_control_width = true;
    Node* a = Child(p, {1, 20});
    Element(a, 30, 50, -1);
    Node* b = Child(p, {1, 40});
    Element(b, 40, 70, -1);
    auto* fit = p->AddComponent<ContentSizeFitter>();
    fit->horizontal_fit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(p);
    // 10 + 20 + 10 + 50 + 70 = 160; the height keeps its 999, as that axis isn't fitted yet.
    EXPECT_EQ(p->RectSize(), (Vec2{160, 999}));
    fit->horizontal_fit = FitMode::MinSize;
    fit->vertical_fit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(p);
    // With the minimums it is 40 + 30 + 40 = 110. The height is 5 + 40 + 15 = 60, from the taller
    // child.
    EXPECT_EQ(p->RectSize(), (Vec2{110, 60}));
    ExpectBox(b, {50, 5, 40, 40});

    // Stretched anchors keep stretching; the size given is the rect's, not the offset.
    Node* outer = Parent({500, 500});
    p->SetParent(outer);
    p->anchor_min = {0, 0};
    p->anchor_max = {1, 1};
    LayoutRebuilder::ForceRebuild(p);
    // In the 500 x 500 parent this size takes offsets of -390 and -440 from the stretched anchors.
    EXPECT_EQ(p->RectSize(), (Vec2{110, 60}));
    EXPECT_EQ(p->anchor_max, (Vec2{1, 1}));
}

TEST(LayoutGroup, InactiveAndIgnoredChildrenTakeNoPlace) {
    AppHarness app;
    Node* p = Parent({400, 100});
    auto* g = p->AddComponent<HorizontalLayoutGroup>();
    g->spacing = 10;
    Node* a = Child(p, {50, 20});
    Node* hidden = Child(p, {70, 20});
    Node* ignored = Child(p, {80, 20});
    ignored->AddComponent<LayoutElement>()->ignore_layout = true;
    ignored->position = {3, 4, 0};
    Node* c = Child(p, {60, 20});
    hidden->SetActive(false);
    // No rebuild is forced here: a running frame does the layout.
    app.Frames();
    ExpectBox(a, {0, 0, 50, 20});
    // 50 + 10 = 60, so the hidden child leaves neither a gap nor double spacing.
    ExpectBox(c, {60, 0, 60, 20});
    EXPECT_EQ(ignored->position, (Vec3{3, 4, 0}));
    hidden->SetActive(true);  // the next frame notices and makes room
    app.Frames();
    ExpectBox(hidden, {60, 0, 70, 20});
    ExpectBox(c, {140, 0, 60, 20});
}

TEST(LayoutGroup, TemplatesSetEveryGroupAndWarnAboutBadValues) {
    AppHarness app;
    // The template names its components by type, so they are registered before it is parsed.
    RegisterLayoutComponents();
    // "Sideways" and "wide" are bad on purpose: each brings a warning, while the other values are
    // still applied. Padding takes four numbers, left, right, top and bottom, or a single one.
    auto tpl = Template::Parse(R"({"rect": {"size": [300, 300]},
      "components": [{"type": "VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 6,
                      "child_alignment": "LowerRight", "child_control_width": true,
                      "child_force_expand_height": true},
                     {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize", "horizontal_fit": "Sideways"}],
      "children": [
        {"name": "grid", "components": [{"type": "GridLayoutGroup", "cell_size": [40, 30], "spacing": [2, 3],
          "start_corner": "LowerLeft", "start_axis": "Vertical", "constraint": "FixedRowCount",
          "constraint_count": 4, "padding": "wide"}]},
        {"name": "flow", "components": [{"type": "FlowLayoutGroup", "spacing": 5, "line_spacing": 7, "padding": 2},
          {"type": "LayoutElement", "preferred_height": 44, "flexible_width": 1, "ignore_layout": true}]}]})",
                               "layouts");
    ASSERT_NE(tpl, nullptr);
    Node* root = tpl->Instantiate();
    ASSERT_NE(root, nullptr);
    auto* v = root->GetComponent<VerticalLayoutGroup>();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->padding.bottom, 4);
    EXPECT_FLOAT_EQ(v->spacing, 6);
    EXPECT_EQ(v->child_alignment, TextAnchor::LowerRight);
    EXPECT_TRUE(v->child_control_width);
    EXPECT_TRUE(v->child_force_expand_height);
    auto* fit = root->GetComponent<ContentSizeFitter>();
    EXPECT_EQ(fit->vertical_fit, FitMode::PreferredSize);
    EXPECT_EQ(fit->horizontal_fit, FitMode::Unconstrained);
    EXPECT_TRUE(log::RecentContains("Sideways"));
    auto* grid = root->Find("grid")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->cell_size, (Vec2{40, 30}));
    EXPECT_EQ(grid->spacing, (Vec2{2, 3}));
    EXPECT_EQ(grid->start_corner, GridCorner::LowerLeft);
    EXPECT_EQ(grid->start_axis, GridAxis::Vertical);
    EXPECT_EQ(grid->constraint, GridConstraint::FixedRowCount);
    EXPECT_EQ(grid->constraint_count, 4);
    EXPECT_TRUE(log::RecentContains("padding wants"));
    auto* flow = root->Find("flow")->GetComponent<FlowLayoutGroup>();
    EXPECT_FLOAT_EQ(flow->line_spacing, 7);
    EXPECT_FLOAT_EQ(flow->padding.left, 2);
    auto* e = root->Find("flow")->GetComponent<LayoutElement>();
    EXPECT_FLOAT_EQ(e->preferred_height, 44);
    EXPECT_FLOAT_EQ(e->flexible_width, 1);
    EXPECT_TRUE(e->ignore_layout);
}
