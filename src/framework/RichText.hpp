#pragma once
// Flowing text with inline images. Its child "Items" holds the piece templates ("label",
// "img", "span", "blank" and further named label templates); its child "Content" (a flow
// layout) receives a copy per word, gap, line break and image. Markup:
// "<label=name>text</label>" writes text with template `name`, "<img=sprite>" an image.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"

class RichText : public mx::Component {
public:
    struct Piece {
        enum class Kind { Label, Image, Blank, Span };
        Kind kind = Kind::Label;
        std::string item;  // label template name, or sprite name of an image
        std::string text;  // a label's word
        bool operator==(const Piece&) const = default;
    };

    const std::string& text() const { return text_; }
    // Clears "Content" and lays the new text out in it.
    void text(std::string_view value);

    // The pieces a text turns into, in order, starting with the "label" template.
    static std::vector<Piece> Parse(std::string_view value);

private:
    void Put(const Piece& piece, mx::Node* items, mx::Node* content) const;

    std::string text_;
};
