/*
 * Turns marked-up text into a flat list of pieces and builds one template copy per piece. Layout
 * splits off label tags, WithImages splits off image tags, and Words cuts what remains at line
 * breaks and spaces; they append to one shared vector, so the pieces stay in reading order. The
 * text setter then empties Content and hands the pieces to Put one by one.
 */
#include "framework/RichText.hpp"

#include <regex>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/WidgetCopy.hpp"

namespace {

using Piece = RichText::Piece;

const std::regex& LabelPattern() {
    static const std::regex re("<label=([^<]*)>([^>]*)</label>");
    return re;
}
const std::regex& ImagePattern() {
    static const std::regex re("<img=([^<]*)>");
    return re;
}

// Puts a Span between lines and a Blank between words, so "a b\nc" gives a, Blank, b, Span, c. Two
// spaces in a row give an empty Label between two Blanks, so each space keeps its own gap.
void Words(const std::string& plain, const std::string& item, std::vector<Piece>& out) {
    std::size_t line_start = 0;
    for (bool first_line = true;; first_line = false) {
        const std::size_t line_end = plain.find('\n', line_start);
        const std::string line = plain.substr(
            line_start, line_end == std::string::npos ? std::string::npos : line_end - line_start);
        if (!first_line) out.push_back({Piece::Kind::Span, "span", ""});
        std::size_t word_start = 0;
        for (bool first_word = true;; first_word = false) {
            const std::size_t word_end = line.find(' ', word_start);
            if (!first_word) out.push_back({Piece::Kind::Blank, "blank", ""});
            // For the last word word_end is npos, and substr cuts the huge count that results to
            // the rest of the line.
            out.push_back({Piece::Kind::Label, item, line.substr(word_start, word_end - word_start)});
            if (word_end == std::string::npos) break;
            word_start = word_end + 1;
        }
        if (line_end == std::string::npos) break;
        line_start = line_end + 1;
    }
}

// Plain stretches between images are written as words; empty stretches add nothing.
void WithImages(const std::string& value, const std::string& item, std::vector<Piece>& out) {
    std::size_t at = 0;
    for (std::sregex_iterator it(value.begin(), value.end(), ImagePattern()), end; it != end; ++it) {
        const auto& m = *it;
        // In "a<img=x>b" the tag starts at 1 and is 7 long, so "a" goes to Words and at becomes 8,
        // where "b" begins.
        const std::size_t pos = static_cast<std::size_t>(m.position(0));
        if (pos > at) Words(value.substr(at, pos - at), item, out);
        const std::string whole = m.str(0);
        out.push_back({Piece::Kind::Image, m.str(1), ""});
        at = pos + whole.size();
    }
    if (at < value.size()) Words(value.substr(at), item, out);
}

// Handles the first label tag, then calls itself on the rest with the outer item:
// "a<label=big>b</label>c" gives a with item, b with "big", and c with item again.
void Layout(const std::string& value, const std::string& item, std::vector<Piece>& out) {
    std::smatch m;
    if (!std::regex_search(value, m, LabelPattern())) {
        WithImages(value, item, out);
        return;
    }
    const std::size_t pos = static_cast<std::size_t>(m.position(0));
    const std::string whole = m.str(0);
    const std::string name = m.str(1);
    const std::string inner = m.str(2);
    if (pos > 0) WithImages(value.substr(0, pos), item, out);
    if (!inner.empty()) WithImages(inner, name, out);
    const std::string rest = value.substr(pos + whole.size());
    if (!rest.empty()) Layout(rest, item, out);
}

}  // namespace

std::vector<Piece> RichText::Parse(std::string_view value) {
    std::vector<Piece> out;
    Layout(std::string(value), "label", out);
    return out;
}

void RichText::text(std::string_view value) {
    // Stored before the children are looked up, so text() returns the new value even when nothing
    // can be laid out.
    text_ = std::string(value);
    mx::Node* items = node() ? node()->Find("Items") : nullptr;
    mx::Node* content = node() ? node()->Find("Content") : nullptr;
    if (!items || !content) {
        mx::log::Warningf("[RichText] {} has no Items or Content child", node() ? node()->Path() : "");
        return;
    }
    for (std::size_t i = content->ChildCount(); i-- > 0;) {
        mx::Node* old = content->GetChild(i);
        old->SetActive(false);  // gone from the layout now, destroyed at the end of the frame
        mx::Destroy(old);
    }
    for (const Piece& p : Parse(value)) Put(p, items, content);
}

void RichText::Put(const Piece& piece, mx::Node* items, mx::Node* content) const {
    // Both branches make a temporary string, which the const reference keeps alive to the end of
    // the function.
    const std::string& template_name = piece.kind == Piece::Kind::Image ? std::string("img") : piece.item;
    mx::Node* source = items->Find(template_name);
    if (!source) {
        // Only this piece is dropped; the caller goes on with the next one.
        mx::log::Warningf("[RichText] no item template \"{}\"", template_name);
        return;
    }
    mx::Node* copy = WidgetCopy::Copy(*source, content);
    copy->SetActive(true);
    if (piece.kind == Piece::Kind::Label)
        if (auto* label = copy->GetComponent<mx::Label>()) label->SetText(piece.text);
    if (piece.kind == Piece::Kind::Image)
        if (auto* image = copy->GetComponent<mx::Image>()) image->SetSprite(std::string_view(piece.item));
}
