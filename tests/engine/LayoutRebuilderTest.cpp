/*
 * Checks when automatic layout recomputes and where it puts things, using a column that centres a
 * row which fits itself to its children. Each test builds that tree in a fresh harness and runs
 * frames to settle it before changing anything. Widths and positions show that the result is
 * right, while the rebuild count shows that idle frames trigger no work. Counts are compared with
 * an earlier reading, not with fixed totals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Node.hpp"
#include "engine/layout/ContentSizeFitter.hpp"
#include "engine/layout/HorizontalLayoutGroup.hpp"
#include "engine/layout/LayoutElement.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/layout/VerticalLayoutGroup.hpp"
#include "support/AppHarness.hpp"

using namespace mx;

namespace {

// A column of two rows; the second row fits its width to its children.
struct Nested {
    Node* column;
    Node* row;
    Node* first;
    Node* word;
    VerticalLayoutGroup* v;
    HorizontalLayoutGroup* h;
};

Nested Build() {
    Nested n{};
    n.column = Node::Create("column");
    n.column->size = {500, 500};
    // With this pivot, child x positions run from 0 at the left edge to 500, so the column's
    // centre lies at x = 250.
    n.column->pivot = {0, 1};
    n.v = n.column->AddComponent<VerticalLayoutGroup>();
    n.v->spacing = 10;
    n.v->child_alignment = TextAnchor::UpperCenter;
    n.v->child_control_height = true;
    n.first = Node::Create("first", n.column);
    n.first->size = {100, 40};
    n.first->AddComponent<LayoutElement>()->preferred_height = 40;
    n.row = Node::Create("row", n.column);
    n.h = n.row->AddComponent<HorizontalLayoutGroup>();
    n.h->spacing = 5;
    n.h->child_control_height = true;
    auto* fit = n.row->AddComponent<ContentSizeFitter>();
    fit->horizontal_fit = FitMode::PreferredSize;
    n.word = Node::Create("word", n.row);
    n.word->size = {60, 30};
    n.word->AddComponent<LayoutElement>()->preferred_height = 30;
    return n;
}

// Position marks the pivot point, so the width to the left of it is taken off: a row 60 wide at x
// 250 with pivot 0.5 starts at 220.
float Left(const Node* n) {
    return n->position.x - n->RectSize().x * n->pivot.x;
}

}  // namespace

TEST(LayoutRebuilder, ClearFramesDoNoWorkAndEachKindOfChangeRebuildsOnce) {
    AppHarness app;
    Nested n = Build();
    app.Frames();
    EXPECT_FLOAT_EQ(n.row->RectSize().x, 60);
    EXPECT_FLOAT_EQ(Left(n.row), 220);  // centred in the column's 500
    std::size_t before = LayoutRebuilder::RebuildCount();
    app.Frames(5);
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), before);

    struct Change {
        const char* what;
        std::function<void()> act;
        float row_width;
    };
    Node* second = nullptr;
    // The cases share one tree and each starts from the result of the one before, so their order
    // matters. Widths are the children plus the gaps between them: 60 + 5 + 40 = 105, 60 + 5 + 80
    // = 145, then 60 + 15 + 80 = 155.
    const std::vector<Change> changes = {
        {"a child added deep inside",
         [&] {
             second = Node::Create("second", n.row);
             second->size = {40, 30};
         },
         105},
        {"a child resized",
         [&] {
             second->size = {80, 30};
         },
         145},
        {"a child deactivated", [&] { second->SetActive(false); }, 60},
        {"a child activated", [&] { second->SetActive(true); }, 145},
        {"a setting changed", [&] { n.h->spacing = 15; }, 155},
        {"a child destroyed", [&] { Destroy(second); }, 60},
        {"an element's size changed",
         [&] {
             // Once the group controls widths, the preferred 90 replaces the 60 that word has as
             // its own size.
             n.word->AddComponent<LayoutElement>()->preferred_width = 90;
             n.h->child_control_width = true;
         },
         90},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        before = LayoutRebuilder::RebuildCount();
        c.act();
        app.Frames();
        // Destruction lands at the end of the frame; the next frame lays out without it.
        app.Frames();
        EXPECT_EQ(LayoutRebuilder::RebuildCount(), before + 1);
        EXPECT_FLOAT_EQ(n.row->RectSize().x, c.row_width);
        EXPECT_FLOAT_EQ(Left(n.row), 250 - c.row_width / 2);  // the outer column followed
        app.Frames(3);
        EXPECT_EQ(LayoutRebuilder::RebuildCount(), before + 1);
    }
}

TEST(LayoutRebuilder, ForceRebuildLaysOutAtOnceAndLeavesTheNextFrameClean) {
    AppHarness app;
    Nested n = Build();
    app.Frames();
    Node* extra = Node::Create("extra", n.row);
    extra->size = {50, 10};
    // The layout runs inside the call, with no frame in between: 60 + 5 + 50 = 115.
    LayoutRebuilder::ForceRebuild(n.column);
    EXPECT_FLOAT_EQ(n.row->RectSize().x, 115);
    std::size_t after = LayoutRebuilder::RebuildCount();
    app.Frames();
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), after);

    // A rect moved by hand (a tween on a laid-out child) is not fought every frame.
    extra->position.y += 7;
    app.Frames(2);
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), after);
    // Asked for, the layout puts it back.
    LayoutRebuilder::MarkForRebuild(extra);
    app.Frames();
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), after + 1);
}

TEST(LayoutRebuilder, DisabledGroupsLeaveChildrenWhereTheyAre) {
    AppHarness app;
    Nested n = Build();
    app.Frames();
    // With the group off, a position set by hand survives a frame; switching it on again is enough
    // to have the child placed anew.
    n.h->enabled = false;
    n.word->position = {1, 2, 0};
    app.Frames();
    EXPECT_EQ(n.word->position, (Vec3{1, 2, 0}));
    n.h->enabled = true;
    app.Frames();
    EXPECT_NE(n.word->position, (Vec3{1, 2, 0}));
}
