/*
 * Drives a text field with simulated taps, keys, typing, composition and paste, and checks its
 * text, focus, caret and change events. Input is handed to the harness and takes effect when
 * frames run, so a step is input, then Frames, then checks. Focus comes first, since text typed at
 * an unfocused field is dropped. Lengths and limits count code points, not bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.hpp"
#include "engine/Input.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "support/AppHarness.hpp"

using namespace mx;
using namespace uitest;

namespace {

// The window has the reference size, so one canvas unit is one pixel and the screen positions
// checked below follow directly from the layout.
AppOptions FullSize() {
    AppOptions o;
    o.window_width = App::kReferenceWidth;
    o.window_height = App::kReferenceHeight;
    return o;
}

class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* canvas = MakeCanvas("canvas", 0);
        other = MakeButton(canvas, "other", {0, -600}, {300, 120}, &other_clicks);
        Image* box = MakePanel(canvas, "field", {0, 200}, {800, 400});
        box->raycast_target = true;
        field = box->node()->AddComponent<InputField>();
        field->textComponent = MakeLabel(box->node(), "text");
        field->placeholder = MakeLabel(box->node(), "placeholder");
        field->placeholder.Get()->SetText("Write here");
        field->lineType = InputField::LineType::MultiLineNewline;
        // Records each change in order, so tests can check which steps raised an event and how
        // many.
        field->onValueChanged.AddListener([this](const std::string& text) { changes.push_back(text); });
        h.Frames(1);
    }
    static Label* MakeLabel(Node* parent, const char* name) {
        Node* n = Node::Create(name, parent);
        n->size = {760, 360};
        auto* label = n->AddComponent<Label>();
        label->SetFontSize(40);
        label->SetWrap(true);
        // Otherwise the label lying over the box would take the tap meant for the field.
        label->raycast_target = false;
        return label;
    }
    void TapAt(Vec2 canvas_local) {
        h.Input().Press(ScreenOf(canvas_local));
        h.Input().Release(ScreenOf(canvas_local));
        h.Frames(3);
    }
    // The assert leaves only this helper; the calling test goes on after a failure.
    void Focus() {
        TapAt({0, 200});
        ASSERT_TRUE(field->isFocused());
    }
    std::string Shown() const { return field->textComponent.Get()->GetText(); }
    Node* Child(const char* name) const { return field->textComponent.Get()->node()->Find(name); }

    AppHarness h{FullSize()};
    InputField* field = nullptr;
    Button* other = nullptr;
    int other_clicks = 0;
    std::vector<std::string> changes;
};

TEST_F(InputFieldTest, ATapFocusesItAndATapElsewhereOrTheBackKeyLetsItGo) {
    EXPECT_FALSE(Input::TextInputActive());
    Focus();
    EXPECT_TRUE(Input::TextInputActive());
    Vec2 lo, hi;
    Input::TextInputRect(lo, hi);
    // The field is 800 by 400 around (0, 200) and the canvas centre is at pixel (540, 960), so the
    // left edge is 140 and the top 1360, y counting upwards.
    EXPECT_NEAR(lo.x, 540 - 400, 1);
    EXPECT_NEAR(hi.y, 960 + 200 + 200, 1);

    TapAt({0, -600});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::TextInputActive());
    EXPECT_EQ(other_clicks, 1);  // the tap elsewhere still does its own work

    Focus();
    h.Input().PressBack();
    h.Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::BackPressed()) << "the field took the back key for itself";
    h.Input().TypeText("ignored");
    h.Frames(1);
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, TypingCompositionAndBackspaceWorkInCodePoints) {
    Focus();
    EXPECT_TRUE(Child("caret") != nullptr);
    h.Input().TypeText("Hi ");
    h.Frames(1);
    EXPECT_EQ(field->text(), "Hi ");
    EXPECT_FALSE(field->placeholder.Get()->node()->ActiveSelf());
    // Kept as the mark where the composition has to start.
    const float caret_after_hi = Child("caret")->position.x;

    // The input method's text shows underlined, is not the field's text yet, and Backspace
    // belongs to the input method meanwhile.
    h.Input().Compose("你", 1);
    h.Input().PressBackspace();
    h.Frames(2);
    EXPECT_EQ(field->text(), "Hi ");
    EXPECT_EQ(Shown(), "Hi 你");
    Node* underline = Child("composition_underline");
    ASSERT_NE(underline, nullptr);
    EXPECT_TRUE(underline->ActiveSelf());
    EXPECT_NEAR(underline->position.x, caret_after_hi, 0.5f);
    EXPECT_GT(underline->size.x, 20);

    h.Input().TypeText("你好");  // committed: replaces the composition
    h.Frames(2);
    EXPECT_EQ(field->text(), "Hi 你好");
    EXPECT_FALSE(underline->ActiveSelf());
    EXPECT_GT(Child("caret")->position.x, caret_after_hi);

    h.Input().PressBackspace();  // one CJK character, three bytes
    h.Frames(1);
    EXPECT_EQ(field->text(), "Hi 你");
    h.Input().PressEnter();
    h.Input().TypeText("x");
    h.Frames(1);
    EXPECT_EQ(field->text(), "Hi 你\nx");
    // Six code points but eight bytes, the Chinese character taking three.
    EXPECT_EQ(field->Length(), 6u);
    // The composition raised no event. Enter and x came in one frame yet count as two changes.
    EXPECT_EQ(changes, (std::vector<std::string>{"Hi ", "Hi 你好", "Hi 你", "Hi 你\n", "Hi 你\nx"}));
}

TEST_F(InputFieldTest, TheLimitPasteAndBadBytes) {
    field->characterLimit = 5;
    Focus();
    // The literal is split because a hex escape runs on over following hex digits, and c would be
    // read as part of the second one.
    h.Input().Paste("ab\xff\xfe" "cdef");  // invalid bytes, each a replacement character
    h.Frames(1);
    // a, b, two replacement characters and c fill the limit of 5; def is cut off.
    EXPECT_EQ(field->text(), "ab\xEF\xBF\xBD\xEF\xBF\xBD" "c");
    EXPECT_EQ(field->Length(), 5u);
    h.Input().TypeText("z");
    h.Frames(1);
    EXPECT_EQ(field->Length(), 5u);
    EXPECT_EQ(changes.size(), 1u) << "nothing went in, nothing changed";

    // A limit of 0 means none. A cut-off character gives one replacement for each of its bytes,
    // and control characters such as 0x01 and 0x7f vanish.
    const struct {
        const char* in;
        bool multi_line;
        std::size_t limit;
        const char* out;
    } cases[] = {
        {"a\r\nb\rc", true, 0, "a\nb\nc"},
        {"a\nb\tc", false, 0, "a b c"},
        {"a\x01\x7f" "b", true, 0, "ab"},
        {"\xe4\xbd", true, 0, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"你好世界", true, 3, "你好世"},
    };
    for (const auto& c : cases) EXPECT_EQ(InputField::Sanitize(c.in, c.multi_line, c.limit), c.out) << c.in;
}

TEST_F(InputFieldTest, ASingleLineFieldLetsGoAtEnter) {
    field->lineType = InputField::LineType::SingleLine;
    Focus();
    h.Input().TypeText("name");
    h.Input().PressEnter();
    h.Frames(1);
    EXPECT_EQ(field->text(), "name");
    EXPECT_FALSE(field->isFocused());
    // Text set from code is cleaned too: a single line turns the newline into a space.
    field->SetText("a\nb");
    EXPECT_EQ(field->text(), "a b");
}

}  // namespace
