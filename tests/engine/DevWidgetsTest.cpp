// The widgets and services the developer panel is made of: the log ring read by sequence,
// the clipboard, the label's colour runs beside its size tag and ellipsis, the drop-down
// and the list that keeps only the rows in sight.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "UiTestScene.hpp"
#include "engine/Clipboard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ListView.hpp"
#include "support/AppHarness.hpp"
#include "support/UiTap.hpp"

using namespace mx;

namespace {

TEST(LogRing, ReadSinceGivesOnlyNewerLinesInOrderAndSurvivesOverflow) {
    log::SetConsole(false);
    // The ring is shared by the process and may already hold lines of other tests, so reading
    // starts from this mark.
    const std::uint64_t start = log::LastSeq();
    log::Info("ring a");
    // Joined before the read, so the worker's line is surely in the ring and comes after "ring a".
    std::thread([] { log::Warning("ring from a worker"); }).join();
    auto lines = log::ReadSince(start);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "ring a");
    EXPECT_EQ(lines[1].text, "ring from a worker");
    EXPECT_EQ(lines[1].level, log::Level::Warning);
    EXPECT_EQ(lines[1].seq, lines[0].seq + 1);
    EXPECT_TRUE(log::ReadSince(lines[1].seq).empty());
    // Past the ring's size only the newest lines are left, still numbered on.
    for (std::size_t i = 0; i < log::kRingCapacity + 10; ++i) log::Info("flood");
    // The mark is now older than the oldest line kept. That is no error: the read gives what is
    // left, and the lost lines show only as a gap in the numbers.
    lines = log::ReadSince(start);
    ASSERT_EQ(lines.size(), log::kRingCapacity);
    EXPECT_EQ(lines.back().seq, log::LastSeq());
    // Numbers have no holes within the ring, so a full ring that ends at LastSeq starts
    // kRingCapacity - 1 before it.
    EXPECT_EQ(lines.front().seq, log::LastSeq() - log::kRingCapacity + 1);
    EXPECT_EQ(log::ReadSince(log::LastSeq() - 3).size(), 3u);
}

TEST(ClipboardTest, HeadlessHoldsTextInMemoryAndRefusesEmptyOrOversized) {
    AppHarness app;
    // The held text outlives a single app, so it is reset both before and after the test.
    Clipboard::ResetForTests();
    EXPECT_FALSE(Clipboard::GetText());
    Clipboard::SetText("{\"a\":1}");
    EXPECT_EQ(Clipboard::GetText().value_or(""), "{\"a\":1}");
    // One byte over the cap. Neither the earlier text nor a shortened copy of the new one may come
    // back.
    Clipboard::SetText(std::string(Clipboard::kReadCap + 1, 'x'));
    EXPECT_FALSE(Clipboard::GetText());
    Clipboard::ResetForTests();
}

TEST(LabelRichText, ColourRunsShareTheSizeTagsParserAndOtherMarkupStaysLiteral) {
    // size stays 0 when the text has no size tag, shown is what remains once accepted tags are
    // taken out, and runs is the number of coloured stretches.
    struct Case {
        const char* text;
        int size;
        const char* shown;
        std::size_t runs;
    };
    const Case cases[] = {
        {"<3:05 PM>:<color=red>boom</color>", 0, "<3:05 PM>:boom", 1},
        {"<size=24><color=yellow>warn</color> tail</size>", 24, "warn tail", 1},
        {"<color=#33CC99>a</color><color=white>b</color>", 0, "ab", 2},
        {"<color=blue>x</color>", 0, "<color=blue>x</color>", 0},
        {"<color=#12345G>x</color>", 0, "<color=#12345G>x</color>", 0},
        {"<color=red>open", 0, "<color=red>open", 0},
        {"<b>bold</b>", 0, "<b>bold</b>", 0},
        {"<size=30>MON</size>", 30, "MON", 0},
    };
    for (const Case& c : cases) {
        // A "<" that opens no known tag is plain text and does not stop later tags from being
        // read, as the clock time in the first case shows. An unknown colour name, a bad hex digit
        // or a missing closing tag leaves the markup in the shown text.
        const Label::RichText r = Label::ParseRich(c.text);
        EXPECT_EQ(r.size, c.size) << c.text;
        EXPECT_EQ(r.shown, c.shown) << c.text;
        EXPECT_EQ(r.runs.size(), c.runs) << c.text;
    }
    const auto r = Label::ParseRich("é <color=red>ü</color>");
    ASSERT_EQ(r.runs.size(), 1u);
    // "é " is two code points but three bytes in UTF-8, so a byte count would give 3 here. The end
    // is exclusive.
    EXPECT_EQ(r.runs[0].begin, 2u) << "runs count code points, not bytes";
    EXPECT_EQ(r.runs[0].end, 3u);
    Color red;
    ASSERT_TRUE(Label::ParseColorName("red", red));
    EXPECT_EQ(r.runs[0].color, red);
}

TEST(LabelRichText, RunsAreDrawnInTheirColourAndEllipsisCutsOneLine) {
    AppHarness app;
    Node* canvas = uitest::MakeCanvas("canvas", 0);
    Node* n = Node::Create("label", canvas);
    n->size = {300, 60};
    auto* label = n->AddComponent<Label>();
    label->SetRichText(true);
    label->SetWrap(false);
    label->SetText("A<color=red>B</color>");
    const Mesh& mesh = label->GetMesh();
    // Two letters of four vertices each make 8. The check also keeps front() and back() below from
    // reading an empty mesh.
    ASSERT_GE(mesh.vertices.size(), 8u);
    Color red;
    ASSERT_TRUE(Label::ParseColorName("red", red));
    // Vertices follow the order of the text, so the first belongs to A, outside the run, and the
    // last to B, inside it.
    EXPECT_EQ(mesh.vertices.front().color, Color::White());
    EXPECT_EQ(mesh.vertices.back().color, red);

    label->SetText(std::string(200, 'W'));
    label->SetEllipsis(true);
    label->GetMesh();
    EXPECT_EQ(label->LineCount(), 1u);
    // Index 1000 lies past the 200 letters, so the caret is at the end of the line. With x
    // measured from the middle of the rect, the right edge is 300 / 2 = 150, plus 1 for rounding.
    EXPECT_LE(label->CaretAt(1000).x, n->RectSize().x / 2 + 1) << "the cut line ends inside the rect";
}

TEST(DropdownTest, TapListsOptionsAPickSetsTheValueAndATapOutsideCloses) {
    AppHarness app;
    Node* canvas = uitest::MakeCanvas("canvas", 5);
    Node* n = Node::Create("drop", canvas);
    n->size = {400, 90};
    uitest::MakePanel(n, "face", {0, 0}, {400, 90})->raycast_target = true;
    Node* caption = Node::Create("Label", n);
    auto* label = caption->AddComponent<Label>();
    // Keeps the caption out of hit testing, so that a tap lands on the face and not on the text
    // over it.
    label->raycast_target = false;
    auto* drop = n->AddComponent<Dropdown>();
    drop->SetOptions({"one", "two", "three"});
    int changes = 0;
    drop->onValueChanged.AddListener([&](int) { ++changes; });
    app.Frames(1);
    EXPECT_EQ(label->GetText(), "one");

    ASSERT_TRUE(TapNode(app, "canvas/drop"));
    ASSERT_TRUE(drop->IsExpanded());
    Vec2 at;
    // Read while the list is open, since the tap needs the place of the option on screen. Options
    // count from 0, so item 2 is "three".
    ASSERT_TRUE(NodeScreenCenter(drop->ItemNode(2), at));
    TapAt(app, at);
    EXPECT_FALSE(drop->IsExpanded());
    EXPECT_EQ(drop->value(), 2);
    EXPECT_EQ(label->GetText(), "three");
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(TapNode(app, "canvas/drop"));
    ASSERT_TRUE(drop->IsExpanded());
    TapAt(app, {60, 60});  // far from the list
    EXPECT_FALSE(drop->IsExpanded());
    EXPECT_EQ(drop->value(), 2);
    // Still 1: closing by an outside tap does not report a change.
    EXPECT_EQ(changes, 1);
}

// A list of 100 px rows in a 600 px wide view of that height, its content at the top.
ListView* MakeList(float height) {
    Node* canvas = uitest::MakeCanvas("canvas", 0);
    Node* view = Node::Create("list", canvas);
    view->size = {600, height};
    Node* content = Node::Create("Content", view);
    // Anchored along the view's top edge and over its full width, so a width of 0 means as wide as
    // the view. With the pivot at the top, an anchored y of 250 puts the view's upper edge 250
    // units down the content, in the middle of row 2.
    content->anchor_min = {0, 1};
    content->anchor_max = {1, 1};
    content->pivot = {0.5f, 1};
    content->size = {0, 0};
    content->SetAnchoredPosition({0, 0});
    auto* list = view->AddComponent<ListView>();
    list->content = content;
    list->row_height = 100;
    return list;
}

TEST(ListViewTest, OnlyRowsInSightExistAndAreReusedAsItScrolls) {
    AppHarness app;
    ListView* list = MakeList(500);
    Node* content = list->content.Get();
    int made = 0;
    std::map<const Node*, int> bound;
    list->make_row = [&](Node* parent) {
        ++made;
        return Node::Create("row", parent);
    };
    list->bind_row = [&](Node* row, int index) { bound[row] = index; };
    list->SetCount(2000);
    app.Frames(2);
    EXPECT_LE(made, 6) << "five rows in sight, one partly";
    EXPECT_EQ(list->RowAt(0) != nullptr, true);
    // The map gives 0 for a node that was never bound, so the check uses an index other than 0.
    EXPECT_EQ(bound[list->RowAt(4)], 4);
    const int made_before = made;
    // Half a row past row 1500, the view spans 150050 to 150550 and touches rows 1500 to 1505.
    // That is six rows where five may have been enough before, hence the one extra row allowed
    // below.
    content->SetAnchoredPosition({0, 100 * 1500 + 50});
    app.Frames(2);
    EXPECT_EQ(list->RowAt(0), nullptr);
    ASSERT_NE(list->RowAt(1501), nullptr);
    EXPECT_EQ(bound[list->RowAt(1501)], 1501);
    EXPECT_LE(made, made_before + 1) << "scrolled rows are reused";
    EXPECT_LE(content->ChildCount(), 7u);
}

TEST(ListViewTest, StickToEndFollowsNewRowsOnlyWhenShownAtTheEnd) {
    AppHarness app;
    ListView* list = MakeList(300);
    Node* content = list->content.Get();
    list->stick_to_end = true;
    list->make_row = [](Node* parent) { return Node::Create("row", parent); };
    // Two rows are 200 high in a view of 300, so the list counts as being at its end. Growing to
    // ten rows then moves it to 1000 - 300 = 700.
    list->SetCount(2);
    list->SetCount(10);
    app.Frames(1);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 700) << "at the end, it stays at the end";
    // 200 is short of the end at 700, so more rows must not move the content. Following them would
    // have put it at 2000 - 300 = 1700.
    content->SetAnchoredPosition({0, 200});
    list->SetCount(20);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 200) << "scrolled up, it stays put";
}

}  // namespace
