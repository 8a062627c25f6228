#pragma once
// Text shaping without drawing: UTF-8 to code points, and the breaking of a text into lines
// for a width (at line feeds always; when wrapping, after spaces and before or after a CJK
// character, and inside a word only when it alone is too wide). Widths are in whatever
// unit the advance function gives.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mx {

struct TextLine {
    std::size_t begin = 0, end = 0;  // code point indices, end exclusive
    float width = 0;                 // trailing spaces not counted
};

class TextLayout {
public:
    // Invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
    // Code points to UTF-8; surrogates and values past U+10FFFF become U+FFFD.
    static std::string EncodeUtf8(std::u32string_view text);
    static void AppendUtf8(std::string& out, char32_t cp);
    static bool IsCjk(char32_t cp);
    static std::vector<TextLine> BreakLines(const std::u32string& text,
                                            const std::function<float(char32_t)>& advance, float max_width,
                                            bool wrap);
};

}  // namespace mx
