/*
 * Edits a text from the window's input events and shows it through labels. Taking the focus
 * registers a frame hook, which feeds text, paste, composition and key events into the text; they
 * add and remove at its end. Edits mark the field dirty, and the late update then pushes text,
 * caret and underline to the labels together. The code point count is kept in step with the stored
 * bytes, because the limit and the caret positions count code points.
 */
#include "engine/ui/InputField.hpp"

#include <algorithm>
#include <cmath>

#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {

namespace {

// Continuation bytes look like 10xxxxxx, so counting the other bytes counts code points: "é" is C3
// A9 and gives 1.
std::size_t CodePoints(std::string_view valid_utf8) {
    std::size_t n = 0;
    for (char c : valid_utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string InputField::Sanitize(std::string_view utf8, bool multi_line, std::size_t limit) {
    const std::u32string decoded = TextLayout::DecodeUtf8(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char32_t cp = decoded[i];
        if (cp == U'\r') {
            if (i + 1 < decoded.size() && decoded[i + 1] == U'\n') continue;  // "\r\n" is one break
            cp = U'\n';
        }
        if (cp == U'\n') {
            // "a\r\nb" becomes "a b" here, as the pair has already shrunk to one break.
            if (!multi_line) cp = U' ';
        } else if (cp == U'\t') {
            cp = U' ';
        } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            continue;  // other control characters have no place in a typed text
        }
        // Tested after the skips above, so dropped characters use up none of the limit.
        if (limit > 0 && count >= limit) break;
        TextLayout::AppendUtf8(out, cp);
        ++count;
    }
    return out;
}

InputField* InputField::Focused() {
    InputField* f = focused_field_.Get();
    return f && f->focused_ ? f : nullptr;
}

void InputField::SetText(std::string_view text) {
    // A limit of zero or less means none; it is tested before the cast, which would turn a
    // negative into a huge count.
    std::string clean = Sanitize(text, MultiLine(), characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : 0);
    if (clean == text_) return;
    text_ = std::move(clean);
    length_ = CodePoints(text_);
    Changed();
}

bool InputField::Insert(std::string_view utf8) {
    std::size_t room = 0;
    if (characterLimit > 0) {
        const auto limit = static_cast<std::size_t>(characterLimit);
        // A full field must return here: a room of 0 would read as "no limit" in Sanitize. With
        // limit 5 and length 3, room is 2 and "abc" goes in as "ab".
        if (length_ >= limit) return false;
        room = limit - length_;
    }
    const std::string clean = Sanitize(utf8, MultiLine(), room);
    if (clean.empty()) return false;
    text_ += clean;
    length_ += CodePoints(clean);
    return true;
}

bool InputField::Backspace() {
    if (text_.empty()) return false;
    // The empty check above keeps this from wrapping. For "aé" (61 C3 A9) end steps from 2 to 1,
    // and the erase leaves "a".
    std::size_t end = text_.size() - 1;
    // Back over continuation bytes to the lead byte: one code point, however many bytes.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    text_.erase(end);
    --length_;
    return true;
}

void InputField::Changed() {
    dirty_ = true;
    // Handlers may set the text again or move the focus, so the state is already complete when
    // they run.
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !interactable || !node() || !node()->ActiveInHierarchy()) return;
    // One field has the focus at a time; the other gives up its hook and text input before this
    // one starts its own.
    if (InputField* other = Focused()) other->DeactivateInputField();
    focused_ = true;
    focused_field_ = this;
    // Restarts the blink, so the caret is visible right after focusing.
    focus_time_ = Time::RealtimeSinceStartup();
    // The hook holds the field weakly and does nothing once it is gone.
    Weak<InputField> self(this);
    // Before any screen's update: the back key is the field's while it has the focus.
    hook_ = App::AddFrameHook(FramePhase::AfterInput, [self] {
        if (InputField* f = self.Get()) f->ReadFrame();
    });
    UpdateInputRect();
    dirty_ = true;
}

void InputField::DeactivateInputField() {
    // Makes repeated calls harmless: disabling and destroying both come through here.
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    if (hook_) App::RemoveFrameHook(hook_);
    hook_ = 0;
    if (focused_field_.Get() == this) {
        focused_field_ = nullptr;
        Input::StopTextInput();
    }
    dirty_ = true;
}

// Called again each focused frame, so the input method's area follows a field that moves.
void InputField::UpdateInputRect() {
    Vec2 lo, hi;
    if (UiSystem::ScreenRect(node(), lo, hi)) Input::StartTextInput(lo, hi);
}

void InputField::ReadFrame() {
    if (!focused_) return;
    if (!node() || !node()->ActiveInHierarchy() || !interactable) {
        DeactivateInputField();
        return;
    }
    for (const TextEvent& e : Input::TextEvents()) {
        // A change handler or an Enter earlier in the batch may have dropped the focus; the
        // remaining events are then ignored.
        if (!focused_) break;
        switch (e.kind) {
            case TextEvent::Kind::Text:
                // Committed text replaces the composition. The field turns dirty even if the limit
                // refuses the text, so the old composition leaves the label.
                composition_.clear();
                dirty_ = true;
                if (Insert(e.text)) Changed();
                break;
            case TextEvent::Kind::Paste:
                if (Insert(e.text)) Changed();
                break;
            case TextEvent::Kind::Composition:
                // No limit applies while composing; the cut comes when the text is committed.
                composition_ = Sanitize(e.text, false);
                dirty_ = true;
                break;
            case TextEvent::Kind::Backspace:
                // While composing, the input method takes the key for its own text.
                if (composition_.empty() && Backspace()) Changed();
                break;
            case TextEvent::Kind::Enter:
                // During a composition Enter neither breaks the line nor ends the focus.
                if (!composition_.empty()) break;
                if (MultiLine()) {
                    if (Insert("\n")) Changed();
                } else {
                    DeactivateInputField();
                }
                break;
        }
    }
    if (!focused_) return;
    // Reached only with the focus still held, so a field that let go above does not take the back
    // key.
    if (Input::TakeBack()) {
        DeactivateInputField();
        return;
    }
    if (Input::PointerDown()) {
        Vec2 lo, hi;
        const Vec2 at = Input::PointerPosition();
        // A field without a screen rectangle counts as tapped outside; the rectangle's edges count
        // as inside.
        if (!UiSystem::ScreenRect(node(), lo, hi) || at.x < lo.x || at.x > hi.x || at.y < lo.y || at.y > hi.y) {
            DeactivateInputField();
            return;
        }
    }
    UpdateInputRect();
}

void InputField::OnPointerClick(PointerEventData& /*e*/) {
    ActivateInputField();
}

void InputField::Start() {
    if (Label* label = textComponent.Get()) {
        caret_ = MakeBar("caret");
        if (Node* c = caret_.Get()) c->SetActive(false);
        label->SetText(text_);
    }
    dirty_ = true;
    Refresh();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::OnDestroy() {
    DeactivateInputField();
}

Node* InputField::MakeBar(const char* name) {
    Label* label = textComponent.Get();
    if (!label) return nullptr;
    Node* bar = Node::Create(name, label->node());
    // With the pivot at its lower left corner, a bar can be placed directly at a caret's x and
    // bottom.
    bar->pivot = {0, 0};
    bar->size = {kCaretWidth, 10};
    auto* image = bar->AddComponent<Image>();
    image->SetColor(label->GetColor());
    // The bar lies over the text and must not catch the taps meant for the field.
    image->raycast_target = false;
    return bar;
}

void InputField::PlaceUnderline(std::size_t from, std::size_t to) {
    Label* label = textComponent.Get();
    std::size_t used = 0;
    if (label && focused_ && to > from) {
        // One bar per line the composition spans.
        Label::Caret start = label->CaretAt(from);
        Label::Caret last = start;
        auto bar = [&](const Label::Caret& a, const Label::Caret& b) {
            // Bars are kept and reused; a new one is made only when a composition spans more lines
            // than before.
            if (used == underlines_.size()) underlines_.push_back(MakeBar("composition_underline"));
            Node* n = underlines_[used++].Get();
            if (!n) return;
            n->SetActive(true);
            n->position = {a.x, a.bottom, 0};
            n->size = {std::max(b.x - a.x, kCaretWidth), kUnderlineHeight};
        };
        for (std::size_t i = from + 1; i <= to; ++i) {
            const Label::Caret c = label->CaretAt(i);
            // A different bottom means a new line: the finished stretch gets its bar and the next
            // starts at this caret.
            if (c.bottom != start.bottom) {
                bar(start, last);
                start = c;
            }
            last = c;
        }
        bar(start, last);
    }
    for (std::size_t i = used; i < underlines_.size(); ++i)
        if (Node* n = underlines_[i].Get()) n->SetActive(false);
}

void InputField::Refresh() {
    Label* label = textComponent.Get();
    if (dirty_) {
        dirty_ = false;
        const bool empty = text_.empty() && composition_.empty();
        if (Label* p = placeholder.Get()) p->node()->SetActive(empty);
        if (label) {
            // Set before any CaretAt call, which measures the label's current text. With "ab"
            // typed and "cd" composing, the caret goes to index 4 and the underline covers 2 to 4.
            label->SetText(composition_.empty() ? text_ : text_ + composition_);
            const std::size_t composed = CodePoints(composition_);
            if (Node* c = caret_.Get()) {
                const Label::Caret at = label->CaretAt(length_ + composed);
                c->position = {at.x, at.bottom, 0};
                c->size = {kCaretWidth, at.top - at.bottom};
            }
            PlaceUnderline(length_, length_ + composed);
        }
    }
    if (Node* c = caret_.Get()) {
        const double since = Time::RealtimeSinceStartup() - focus_time_;
        // On for the first half of each 1.06 s period: 0.3 s shows the caret, 0.7 s hides it, 1.2
        // s shows it again. This part runs even when nothing is dirty.
        const bool on = focused_ && std::fmod(since, 2 * kBlinkSeconds) < kBlinkSeconds;
        if (c->ActiveSelf() != on) c->SetActive(on);
    }
}

void InputField::LateUpdate() {
    Refresh();
}

}  // namespace mx
