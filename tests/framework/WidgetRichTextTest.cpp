/*
 * Checks two widgets that build child nodes from templates: RichText, which cuts marked-up text
 * into pieces and copies a named item for each piece, and UIRoundLabel, which sets letters along
 * an arc. Parsing is tested by itself as a pure function; the node tests write a text, let a frame
 * run where old children must go, and then read the children in order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/RichText.hpp"
#include "framework/UIRoundLabel.hpp"
#include "support/AppHarness.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Piece = RichText::Piece;
using Kind = RichText::Piece::Kind;

// The item is the name of the template to use, so text outside a label tag falls back to "label".
Piece L(const char* text, const char* item = "label") {
    return {Kind::Label, item, text};
}
Piece Img(const char* sprite) {
    return {Kind::Image, sprite, ""};
}
const Piece B{Kind::Blank, "blank", ""};
const Piece S{Kind::Span, "span", ""};

struct Case {
    const char* text;
    std::vector<Piece> pieces;
};

TEST(WidgetRichText, MarkupBecomesPieces) {
    // A space gives a blank with a label on both sides, even an empty one. In the coin case "pay "
    // becomes pay, blank, empty label, and " now" becomes empty label, blank, now. With no plain
    // text around it, a tag yields its own pieces alone.
    const std::vector<Case> cases = {
        {"one two three", {L("one"), B, L("two"), B, L("three")}},
        {"one\ntwo", {L("one"), S, L("two")}},
        {"a  b", {L("a"), B, L(""), B, L("b")}},
        {"pay <img=coin> now", {L("pay"), B, L(""), Img("coin"), L(""), B, L("now")}},
        {"<img=coin>", {Img("coin")}},
        {"win <label=gold>10 coins</label> today",
         {L("win"), B, L(""), L("10", "gold"), B, L("coins", "gold"), L(""), B, L("today")}},
        {"<label=a>x</label><label=b>y</label>", {L("x", "a"), L("y", "b")}},
        {"<label=a>open", {L("<label=a>open")}},  // no closing tag: plain text
    };
    for (const Case& c : cases) EXPECT_THAT(RichText::Parse(c.text), ElementsAreArray(c.pieces)) << c.text;
}

TEST(WidgetRichText, WritingTheTextReplacesTheContent) {
    AppHarness h;
    mx::Node* root = mx::Node::Create("rich");
    mx::Node* items = mx::Node::Create("Items", root);
    for (const char* name : {"label", "span", "blank", "gold"})
        mx::Node::Create(name, items)->AddComponent<mx::Label>();
    mx::Node::Create("img", items)->AddComponent<mx::Image>();
    items->SetActive(false);
    mx::Node* content = mx::Node::Create("Content", root);
    auto* rich = root->AddComponent<RichText>();

    // This first text stands for label, blank, label. If those three stayed after the second
    // write, the list of names would hold eight entries instead of five.
    rich->text("one two");
    h.Frames(1);
    rich->text("<label=gold>rich</label> <img=coin>");
    h.Frames(1);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) names.push_back(content->GetChild(i)->name);
    // The single space between the two tags accounts for the middle three names: an empty label, a
    // blank and another empty label.
    EXPECT_THAT(names, ElementsAre("gold", "label", "blank", "label", "img"));
    EXPECT_EQ(content->GetChild(0)->GetComponent<mx::Label>()->GetText(), "rich");
    EXPECT_EQ(content->GetChild(4)->GetComponent<mx::Image>()->SpriteName(), "coin");
}

}  // namespace

namespace {

TEST(WidgetRoundLabel, LettersTurnAboutThePointCentredOnTheArc) {
    AppHarness h;
    mx::Node* root = mx::Node::Create("arc");
    root->SetActive(false);
    mx::Node* prefab = mx::Node::Create("letter", root);
    prefab->position = {0, 100, 0};
    prefab->AddComponent<mx::Label>();
    // The template is off itself, so the ActiveSelf filter below counts the letters without it.
    prefab->SetActive(false);
    auto* arc = root->AddComponent<UIRoundLabel>();
    arc->prefab_label = prefab;
    arc->single_angle = 10;
    // The last character takes three bytes in UTF-8, so this text is five bytes long but must give
    // three letters.
    arc->text = "ab中";
    root->SetActive(true);

    auto letters = [root] {
        std::vector<mx::Node*> out;
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            if (root->GetChild(i)->ActiveSelf()) out.push_back(root->GetChild(i));
        return out;
    };
    auto shown = letters();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2]->GetComponent<mx::Label>()->GetText(), "中");
    // With three letters 10 degrees apart, the first turns by (3 - 1) / 2 * 10 = 10, and the next
    // two by 10 less in turn: 0 and -10.
    EXPECT_FLOAT_EQ(shown[0]->rotation_z, 10);
    EXPECT_FLOAT_EQ(shown[1]->rotation_z, 0);
    EXPECT_FLOAT_EQ(shown[2]->rotation_z, -10);
    // Turning the template's {0, 100} by 10 degrees about the origin moves x to -100 * sin(10°),
    // about -17.4; the middle letter is not turned and keeps y at 100.
    EXPECT_NEAR(shown[0]->position.x, -100 * std::sin(10 * std::numbers::pi / 180), 1e-3);
    EXPECT_NEAR(shown[1]->position.y, 100, 1e-4);

    arc->SetContent("");
    h.Frames(1);
    EXPECT_TRUE(letters().empty());
    EXPECT_EQ(root->ChildCount(), 1u);  // the template stays
}

}  // namespace
