/*
 * Converts text between UTF-8 and code points and splits code points into lines. BreakLines makes
 * a greedy pass over each paragraph: it adds up advances, remembers the latest place where a break
 * is allowed, and goes back there when the next character no longer fits. Lines come out as index
 * ranges into the caller's text, so they mean nothing once that text changes. No state is kept
 * between calls.
 */
#include "engine/ui/TextLayout.hpp"

#include <string_view>

namespace mx {

std::u32string TextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // impossible lead. E4 BD A0 has length 3 and builds up 4, 13D, 4F60 (hex).
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past 10FFFF are refused even though their bytes
        // are well formed.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            // Only one byte is skipped, so a valid character right after a broken one is still
            // found. The overlong pair C0 80 gives two U+FFFD.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

void TextLayout::AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string TextLayout::EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

bool TextLayout::IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // radicals, kana, CJK punctuation, unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // extension planes
}

namespace {
bool IsSpace(char32_t cp) {
    // The no-break space U+00A0 is left out, so it gives no place to break.
    return cp == U' ' || cp == U'\t' || cp == 0x3000;
}
// Punctuation that never starts a line (it stays with the character before it) and
// brackets that never end one, as Chinese and Japanese text sets them.
bool NoLineStart(char32_t cp) {
    static constexpr std::u32string_view kClosing = U"，。、！？：；）」』》〉】〕…—·,.!?:;)]}%";
    return kClosing.find(cp) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t cp) {
    static constexpr std::u32string_view kOpening = U"（「『《〈【〔([{";
    return kOpening.find(cp) != std::u32string_view::npos;
}
}  // namespace

std::vector<TextLine> TextLayout::BreakLines(const std::u32string& text,
                                             const std::function<float(char32_t)>& advance, float max_width,
                                             bool wrap) {
    std::vector<TextLine> lines;
    auto finish = [&](std::size_t b, std::size_t e) {
        std::size_t trimmed = e;
        while (trimmed > b && IsSpace(text[trimmed - 1])) --trimmed;
        float w = 0;
        // Measures the line again without its trailing spaces, so advance has to return the same
        // value each time for the same character.
        for (std::size_t k = b; k < trimmed; ++k) w += advance(text[k]);
        lines.push_back({b, e, w});
    };
    std::size_t para = 0;
    // The <= lets an empty text, or the end after a last line feed, give an empty line: "a\n"
    // yields [0, 1) and [2, 2).
    while (para <= text.size()) {
        std::size_t para_end = text.find(U'\n', para);
        if (para_end == std::u32string::npos) para_end = text.size();
        std::size_t start = para;
        float width = 0;
        std::size_t last_break = std::u32string::npos;
        for (std::size_t i = start; i < para_end; ++i) {
            char32_t cp = text[i];
            // A break is allowed before any character that follows a space. Beside a CJK character
            // both punctuation rules must agree as well, so 好， stays together.
            if (i > start && !IsSpace(cp) && (IsSpace(text[i - 1]) || IsCjk(cp) || IsCjk(text[i - 1])) &&
                (IsSpace(text[i - 1]) || (!NoLineStart(cp) && !NoLineEnd(text[i - 1]))))
                last_break = i;
            float adv = advance(cp);
            // Spaces never cause a wrap, and i > start gives a line at least one character however
            // small max_width is, so the scan always moves on.
            if (wrap && !IsSpace(cp) && i > start && width + adv > max_width) {
                // With advances of 1 and a max_width of 4, "ab cd" overflows at d and goes back to
                // the break before c: lines [0, 3) and [3, 5), both 2 wide.
                std::size_t cut = (last_break != std::u32string::npos && last_break > start) ? last_break : i;
                finish(start, cut);
                start = cut;
                while (start < para_end && IsSpace(text[start])) ++start;
                last_break = std::u32string::npos;
                width = 0;
                i = start;
                if (i >= para_end) break;
                // The loop's ++i steps past this character, so its advance has to be counted here.
                width = advance(text[i]);
                continue;
            }
            width += adv;
        }
        // A paragraph used up by wrapping has no empty last line; an empty paragraph is one empty line.
        if (!(start >= para_end && start > para)) finish(start, para_end);
        if (para_end == text.size()) break;
        para = para_end + 1;
    }
    return lines;
}

}  // namespace mx
