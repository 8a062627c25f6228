#pragma once
// A text field. A tap focuses it (the window's input method starts over it); a tap
// elsewhere or the back key lets it go. Typed and pasted text goes in at the end, the
// input method's composition shows underlined until it is committed, Backspace takes one
// code point, Enter breaks a multi-line field (and lets a single-line one go). The text
// is always valid UTF-8 (invalid bytes become U+FFFD) and holds at most characterLimit
// code points (0: no limit). It shows through the two labels it is given: textComponent
// (the text, with a caret while focused) and placeholder (shown while the text is empty).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Weak.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiEvent.hpp"

namespace mx {

class Label;
class Node;

class InputField final : public UiElement, public IPointerClickHandler {
public:
    enum class LineType { SingleLine, MultiLineNewline };
    static constexpr float kCaretWidth = 4;
    static constexpr float kUnderlineHeight = 3;
    static constexpr double kBlinkSeconds = 0.53;

    InputField() : UiElement(UiKind::Other) {}

    Weak<Label> textComponent;
    Weak<Label> placeholder;
    int characterLimit = 0;
    LineType lineType = LineType::SingleLine;
    bool interactable = true;
    // After every change of the text (not of the composition), with the new text.
    UiEvent<const std::string&> onValueChanged;

    const std::string& text() const { return text_; }
    // Made valid and cut to the limit; raises onValueChanged when the text changed.
    void SetText(std::string_view text);
    const std::string& CompositionText() const { return composition_; }
    std::size_t Length() const { return length_; }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Drops an uncommitted composition.
    void DeactivateInputField();
    // The input field that has the focus, or null.
    static InputField* Focused();

    // UTF-8 with invalid bytes as U+FFFD, without control characters (a multi-line text
    // keeps its line feeds; "\r\n" and "\r" become "\n"), and at most `limit` code points
    // (0: no limit).
    static std::string Sanitize(std::string_view utf8, bool multi_line, std::size_t limit = 0);

    void OnPointerClick(PointerEventData& e) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    bool MultiLine() const { return lineType == LineType::MultiLineNewline; }
    // Appends at the end, up to the limit; true when something went in.
    bool Insert(std::string_view utf8);
    bool Backspace();
    void Changed();
    void ReadFrame();  // the focused field's frame: text events, the back key, taps elsewhere
    void Refresh();    // labels, caret and underline
    Node* MakeBar(const char* name);
    void PlaceUnderline(std::size_t from, std::size_t to);
    void UpdateInputRect();

    std::string text_;
    std::size_t length_ = 0;  // code points of text_
    std::string composition_;
    bool focused_ = false;
    bool dirty_ = true;
    int hook_ = 0;
    double focus_time_ = 0;
    Weak<Node> caret_;
    std::vector<Weak<Node>> underlines_;
    static inline Weak<InputField> focused_field_;
};

}  // namespace mx
