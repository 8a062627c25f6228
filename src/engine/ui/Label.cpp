/*
 * Turns a string into textured glyph quads and reports the size that string asks for in a layout.
 * Setters drop the caches their value affects and mark the vertices dirty; the mesh build then
 * reads the tags, picks a size, takes a font at screen scale, breaks the lines and emits quads.
 * Caret queries go through the same line cache. Fonts measure in raster pixels, so their figures
 * are divided by the raster scale to return to reference pixels. Parsed tags, measured sizes and
 * lines are filled in on demand by const methods, which is why they are mutable.
 */
#include "engine/ui/Label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/App.hpp"
#include "engine/Node.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/ui/TextLayout.hpp"

namespace mx {

void Label::SetText(std::string_view text) {
    // An unchanged text keeps every cache, so setting it each frame costs one comparison.
    if (text == text_) return;
    text_ = std::string(text);
    rich_ok_ = false;
    Remeasure();
    SetVerticesDirty();
}
void Label::SetFont(std::string_view font_name) {
    font_name_ = std::string(font_name);
    Remeasure();
    SetVerticesDirty();
}
void Label::SetFontSize(int size) {
    font_size_ = std::clamp(size, FontLibrary::kMinSize, FontLibrary::kMaxSize);
    Remeasure();
    SetVerticesDirty();
}
void Label::SetAlignment(TextAnchor a) {
    // Alignment moves lines without changing their size, so the measured sizes stay valid.
    alignment_ = a;
    SetVerticesDirty();
}
void Label::SetLineSpacing(float spacing) {
    // A NaN or infinite spacing would spread into every line position, so it falls back to 1.
    line_spacing_ = std::isfinite(spacing) ? spacing : 1.f;
    Remeasure();
    SetVerticesDirty();
}
void Label::SetWrap(bool wrap) {
    wrap_ = wrap;
    Remeasure();
    SetVerticesDirty();
}
void Label::SetBestFit(bool on, int min_size, int max_size) {
    best_fit_ = on;
    min_size_ = std::clamp(min_size, FontLibrary::kMinSize, FontLibrary::kMaxSize);
    // The lower bound is the minimum just stored, so the range is never inverted: with both in the
    // font range, 50 and 20 become 50 and 50. Preferred sizes ignore best fit and need no new
    // measuring.
    max_size_ = std::clamp(max_size, min_size_, FontLibrary::kMaxSize);
    SetVerticesDirty();
}

void Label::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    Remeasure();
    SetVerticesDirty();
}
void Label::SetRichText(bool rich_text) {
    if (rich_text == rich_text_) return;
    rich_text_ = rich_text;
    rich_ok_ = false;
    Remeasure();
    SetVerticesDirty();
}

void Label::SetEllipsis(bool on) {
    if (on == ellipsis_) return;
    ellipsis_ = on;
    // LaidOut does not compare the ellipsis flag; a null font matches no real one and forces the
    // miss.
    lines_.font = nullptr;  // lay out again
    SetVerticesDirty();
}

bool Label::ParseColorName(std::string_view name, Color& out) {
    if (name == "red") {
        out = {1, 0.27f, 0.27f, 1};
        return true;
    }
    if (name == "yellow") {
        out = {1, 0.86f, 0.2f, 1};
        return true;
    }
    if (name == "white") {
        out = Color::White();
        return true;
    }
    if (name.size() != 7 || name[0] != '#') return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hex(name[1 + 2 * i]), lo = hex(name[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // Two hex digits make 0 to 255: "80" is 8 * 16 + 0 = 128, or about 0.502. Alpha is always
        // 1 here, and the label's own is multiplied in when drawing.
        rgb[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {rgb[0], rgb[1], rgb[2], 1};
    return true;
}

// Strips the tags and records runs by position in the stripped text. "a<color=red>bc</color>d"
// shows "abcd" with one run [1, 3): one code point is out when the run begins, three when it ends.
// Runs come out in ascending order without overlap, which the mesh build relies on.
Label::RichText Label::ParseRich(std::string_view text) {
    RichText rich;
    std::string_view body = text;
    int size = 0;
    std::string_view inner;
    if (ParseWholeSize(text, size, inner)) {
        rich.size = size;
        body = inner;
    }
    constexpr std::string_view open = "<color=", close = "</color>";
    std::size_t points = 0;  // code points of rich.shown so far
    auto append = [&](std::string_view part) {
        rich.shown.append(part);
        for (char c : part)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++points;
    };
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t tag = body.find(open, at);
        if (tag == std::string_view::npos) break;
        const std::size_t name_end = body.find('>', tag + open.size());
        Color color;
        const std::size_t end =
            name_end == std::string_view::npos ? std::string_view::npos : body.find(close, name_end + 1);
        if (end == std::string_view::npos ||
            !ParseColorName(body.substr(tag + open.size(), name_end - tag - open.size()), color)) {
            // Not a colour run: the "<" shows as written and the scan goes on after it.
            append(body.substr(at, tag + 1 - at));
            // Moving past just the "<" lets a valid tag inside a rejected one still count: in
            // "<color=blue><color=red>x</color>" the first tag shows as text and x is red.
            at = tag + 1;
            continue;
        }
        append(body.substr(at, tag - at));
        const std::size_t begin = points;
        append(body.substr(name_end + 1, end - name_end - 1));
        // An empty run colours nothing and is left out, though its tags still disappear.
        if (points > begin) rich.runs.push_back({begin, points, color});
        at = end + close.size();
    }
    if (at < body.size()) append(body.substr(at));
    return rich;
}

const Label::RichText& Label::Rich() const {
    // SetText and SetRichText clear the flag; the parse happens once, at the next read.
    if (!rich_ok_) {
        if (rich_text_) {
            rich_ = ParseRich(text_);
        } else {
            rich_.size = 0;
            rich_.shown = text_;
            rich_.runs.clear();
        }
        rich_ok_ = true;
    }
    return rich_;
}

bool Label::ParseWholeSize(std::string_view text, int& size, std::string_view& inner) {
    constexpr std::string_view open = "<size=", close = "</size>";
    if (!text.starts_with(open) || !text.ends_with(close)) return false;
    const std::size_t end = text.find('>');
    // Rejects a text whose first ">" belongs to the closing tag, as in "<size=24</size>".
    if (end == std::string_view::npos || end + close.size() > text.size()) return false;
    const std::string_view digits = text.substr(open.size(), end - open.size());
    // At most three digits, so the sum below stays under 1000 and cannot overflow.
    if (digits.empty() || digits.size() > 3) return false;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < FontLibrary::kMinSize || n > FontLibrary::kMaxSize) return false;
    const std::size_t inner_begin = end + 1;
    // Equality is allowed and gives an empty inner text, as for "<size=24></size>": both sides are
    // 9.
    if (inner_begin > text.size() - close.size()) return false;
    inner = text.substr(inner_begin, text.size() - close.size() - inner_begin);
    // A nested tag would need a parser; it shows as written.
    if (inner.find("</size>") != std::string_view::npos) return false;
    size = n;
    return true;
}

bool Label::SizeTagged() const { return Rich().size > 0; }

// The view points into the cached rich text, so it must not be kept across a change of the text or
// of the rich-text switch.
std::string_view Label::DrawnText() const { return Rich().shown; }

int Label::DrawnSize() const {
    const int size = Rich().size;
    return size > 0 ? size : font_size_;
}

SDL_Texture* Label::GetTexture(SDL_Renderer* renderer) {
    return font_ ? font_->Texture(renderer) : nullptr;
}

namespace {
// Screen pixels per reference pixel: glyphs are drawn at the size they will show, so they
// stay sharp on small screens and the renderer copies them without scaling.
float RasterScale() {
    App* app = App::Current();
    if (!app || app->ScreenWidth() <= 0 || app->ScreenHeight() <= 0) return 1;
    // The tighter axis decides: ratios of 0.5 and 0.75 give 0.5. Without an app or a screen size
    // the scale is 1.
    float k = std::min(static_cast<float>(app->ScreenWidth()) / App::kReferenceWidth,
                       static_cast<float>(app->ScreenHeight()) / App::kReferenceHeight);
    return std::clamp(k, 0.05f, 4.f);
}
int RasterSize(int size, float k) {
    // Size 40 at scale 0.5 is rasterised at 20; tiny results are raised to the smallest size the
    // font library takes.
    return std::max(FontLibrary::kMinSize, static_cast<int>(std::lround(static_cast<float>(size) * k)));
}
}  // namespace

Font* Label::FontAt(int size, float k) const {
    return FontLibrary::Get(font_name_, RasterSize(size, k), bold_);
}

float Label::PreferredWidth() const {
    const float k = RasterScale();
    if (measured_width_ok_ && measured_scale_ == k) return measured_width_;
    // Width and height share one stored scale. Updating it here would make a height measured at
    // the old scale look current, so that height is dropped first.
    if (measured_scale_ != k) measured_height_ok_ = false;
    measured_scale_ = k;
    measured_width_ok_ = true;
    measured_width_ = 0;
    Font* font = FontAt(DrawnSize(), k);
    if (!font) return 0;
    auto adv = [font, k](char32_t c) { return static_cast<float>(font->Advance(c)) / k; };
    // Wrapping is off, so the widest line between explicit breaks decides the width.
    for (const auto& l : TextLayout::BreakLines(TextLayout::DecodeUtf8(DrawnText()), adv, 0, false))
        measured_width_ = std::max(measured_width_, l.width);
    return measured_width_;
}

float Label::PreferredHeight() const {
    const float k = RasterScale();
    // The height depends on the current width through wrapping, so that width is part of the cache
    // check.
    const float w = node() ? node()->RectSize().x : 0;
    if (measured_height_ok_ && measured_scale_ == k && measured_for_width_ == w) return measured_height_;
    if (measured_scale_ != k) measured_width_ok_ = false;
    measured_scale_ = k;
    measured_for_width_ = w;
    measured_height_ok_ = true;
    measured_height_ = 0;
    Font* font = FontAt(DrawnSize(), k);
    if (!font) return 0;
    auto adv = [font, k](char32_t c) { return static_cast<float>(font->Advance(c)) / k; };
    auto lines = TextLayout::BreakLines(TextLayout::DecodeUtf8(DrawnText()), adv, w, wrap_);
    float lh = static_cast<float>(font->LineHeight()) / k;
    // An empty text still asks for one line. Three lines of height 20 at spacing 1.5 ask for 20 +
    // 2 * 30 = 80.
    float n = static_cast<float>(std::max<std::size_t>(lines.size(), 1));
    measured_height_ = std::max(0.f, lh + (n - 1) * lh * line_spacing_);
    return measured_height_;
}

bool Label::NeedsRebuild() {
    // Stored texture coordinates and glyph sizes belong to one font generation and one raster
    // scale; if either moves on, the mesh is stale. A label without a font has nothing to go
    // stale.
    return font_ && (font_->Generation() != built_generation_ || RasterScale() != built_scale_);
}

bool Label::Fits(Font& font, float k, const std::u32string& text, float w, float h) const {
    auto adv = [&font, k](char32_t c) { return static_cast<float>(font.Advance(c)) / k; };
    auto lines = TextLayout::BreakLines(text, adv, w, wrap_);
    float lh = static_cast<float>(font.LineHeight()) / k;
    float total = lh + (static_cast<float>(lines.size()) - 1) * lh * line_spacing_;
    // Half a reference pixel of slack absorbs rounding in the advances, here and for the widths
    // below.
    if (total > h + 0.5f) return false;
    for (const auto& l : lines)
        if (l.width > w + 0.5f) return false;
    return true;
}

// The reference points into the single cache entry, which the next call with other inputs
// overwrites. Line spacing and alignment are not compared, because they do not affect where lines
// break.
const Label::Lines& Label::LaidOut(Font& font, float k, float width) const {
    if (lines_.font == &font && lines_.font_size == font.Size() && lines_.scale == k && lines_.width == width &&
        lines_.wrap == wrap_ && lines_.text == DrawnText())
        return lines_;
    lines_.text = DrawnText();
    lines_.font = &font;
    lines_.font_size = font.Size();
    lines_.scale = k;
    lines_.width = width;
    lines_.wrap = wrap_;
    lines_.code_points = TextLayout::DecodeUtf8(lines_.text);
    auto adv = [&font, k](char32_t c) { return static_cast<float>(font.Advance(c)) / k; };
    lines_.lines = TextLayout::BreakLines(lines_.code_points, adv, width, wrap_);
    // Only the first line's width is tested, and any lines after it are dropped by the cut.
    if (ellipsis_ && !wrap_ && !lines_.lines.empty() && lines_.lines[0].width > width + 0.5f) {
        // One line, cut where it and the ellipsis fit.
        const float dots = adv(U'\u2026');
        float x = 0;
        std::size_t keep = 0;
        // Room for the ellipsis is reserved at each step. At width 100, with characters of 12 and
        // an ellipsis of 10, seven are kept (84 + 10 = 94), as an eighth would reach 106. If none
        // fits, the ellipsis stands alone.
        while (keep < lines_.code_points.size() && lines_.code_points[keep] != U'\n' &&
               x + adv(lines_.code_points[keep]) + dots <= width) {
            x += adv(lines_.code_points[keep]);
            ++keep;
        }
        // Only the code points are cut. The cached text stays whole, so the comparison with the
        // drawn text still matches next time.
        lines_.code_points.resize(keep);
        lines_.code_points.push_back(U'\u2026');
        lines_.lines = {TextLine{0, lines_.code_points.size(), x + dots}};
    }
    return lines_;
}

void Label::OnPopulateMesh(Mesh& mesh) {
    line_count_ = 0;
    Vec2 a = RectMin(), b = RectMax();
    float w = b.x - a.x, h = b.y - a.y;

    const float k = RasterScale();
    built_scale_ = k;
    int size = DrawnSize();
    // A size tag wins over best fit.
    if (best_fit_ && !SizeTagged()) {
        const std::u32string text = TextLayout::DecodeUtf8(DrawnText());
        int lo = min_size_, hi = max_size_;
        // If no size fits, the minimum is used, even though the text then overflows.
        size = lo;
        // Binary search, assuming that a size above one that fails fails too. Between 10 and 40,
        // with 30 the largest that fits, it tries 25, 33, 29, 31 and 30.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            Font* f = FontAt(mid, k);
            if (f && Fits(*f, k, text, w, h)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    font_ = FontAt(size, k);
    resolved_size_ = size;
    if (!font_) return;
    Font& font = *font_;
    const Lines& laid = LaidOut(font, k, w);
    const std::u32string& text = laid.code_points;
    if (text.empty()) {
        // Recorded for an empty text too; otherwise NeedsRebuild could compare against an old
        // generation and keep asking for builds.
        built_generation_ = font.Generation();
        return;
    }
    const std::vector<TextLine>& lines = laid.lines;
    line_count_ = lines.size();
    const std::vector<ColorRun>& runs = Rich().runs;
    std::size_t run = 0;
    const Color base = GetColor();
    // The run cursor only moves forward, so this must be asked in ascending code point order, as
    // the loops below do.
    auto color_at = [&](std::size_t ci) {
        while (run < runs.size() && runs[run].end <= ci) ++run;
        if (run >= runs.size() || ci < runs[run].begin) return base;
        const Color c = runs[run].color;
        // Tag colours are opaque, so the product keeps the label's alpha and a fading label fades
        // its runs as well.
        return Color{c.r, c.g, c.b, c.a * base.a};
    };
    // Rasterise first: the atlas may grow, and coordinates are read from its final size.
    for (char32_t c : text) font.GlyphFor(c);
    // Read after rasterising, so a generation change caused by these very glyphs does not trigger
    // another build.
    built_generation_ = font.Generation();
    float aw = static_cast<float>(font.AtlasWidth()), ah = static_cast<float>(font.AtlasHeight());
    if (aw <= 0 || ah <= 0) return;

    float lh = static_cast<float>(font.LineHeight()) / k;
    float step = lh * line_spacing_;
    auto snap = [k](float v) { return std::round(v * k) / k; };  // to whole screen pixels
    float total = lh + (static_cast<float>(lines.size()) - 1) * step;
    // Relies on the declaration order of TextAnchor: MiddleRight is 5, giving column 2 and row 1.
    int col = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
    // With y up, this is the top edge of the text block. Centred in a rect from 0 to 100, a block
    // of 40 starts at 70 and ends at 30.
    float top = row == 0 ? b.y : row == 1 ? (a.y + b.y + total) * 0.5f : a.y + total;
    top = snap(top);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const TextLine& line = lines[li];
        float x = col == 0 ? a.x : col == 1 ? (a.x + b.x - line.width) * 0.5f : b.x - line.width;
        x = snap(x);
        // Each line is snapped from the exact step, so rounding does not add up from line to line.
        float line_top = snap(top - static_cast<float>(li) * step);
        for (std::size_t ci = line.begin; ci < line.end; ++ci) {
            const Font::Glyph& g = font.GlyphFor(text[ci]);
            if (!g.empty && g.w > 0) {
                // The glyph's top offset counts downwards from the line's top, so it is
                // subtracted.
                float gt = line_top - static_cast<float>(g.top) / k;
                mesh.AddQuad({x, gt - static_cast<float>(g.h) / k}, {x + static_cast<float>(g.w) / k, gt},
                             color_at(ci), {g.x / aw, g.y / ah}, {(g.x + g.w) / aw, (g.y + g.h) / ah});
            }
            // Glyphs without pixels, such as spaces, get no quad but still advance the pen.
            x += static_cast<float>(g.advance) / k;
        }
    }
}

Label::Caret Label::CaretAt(std::size_t index) const {
    const Vec2 a = RectMin(), b = RectMax();
    const float k = RasterScale();
    // The last build's size includes best fit's choice; before the first build the plain font size
    // is used.
    const int size = resolved_size_ > 0 ? resolved_size_ : font_size_;
    Font* font = FontLibrary::Get(font_name_, RasterSize(size, k));
    const int col = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
    // Without a font the caret stands at the rect's left edge, over its full height.
    if (!font) return {a.x, a.y, b.y};
    const Lines& laid = LaidOut(*font, k, b.x - a.x);
    const std::u32string& text = laid.code_points;
    auto adv = [font, k](char32_t c) { return static_cast<float>(font->Advance(c)) / k; };
    std::vector<TextLine> one_line;
    // An empty text has no lines, but its caret still needs one of zero width so that alignment
    // can place it.
    if (laid.lines.empty()) one_line.push_back({0, 0, 0});
    const std::vector<TextLine>& lines = laid.lines.empty() ? one_line : laid.lines;
    const float lh = static_cast<float>(font->LineHeight()) / k;
    const float step = lh * line_spacing_;
    const float total = lh + (static_cast<float>(lines.size()) - 1) * step;
    const float top = row == 0 ? b.y : row == 1 ? (a.y + b.y + total) * 0.5f : a.y + total;
    // An index past the end stands after the last code point, which is the ellipsis when the text
    // was cut.
    index = std::min(index, text.size());
    // The last line starting at or before the index holds it (a line feed's next line
    // starts right after it).
    std::size_t li = 0;
    // For "ab\ncd" the lines begin at 0 and 3: index 2 stays at the end of the first line, index 3
    // opens the second.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].begin <= index) li = i;
    const TextLine& line = lines[li];
    float x = col == 0 ? a.x : col == 1 ? (a.x + b.x - line.width) * 0.5f : b.x - line.width;
    // Stops at the line's end, so an index on the line feed itself adds no width.
    for (std::size_t ci = line.begin; ci < std::min(index, line.end); ++ci) x += adv(text[ci]);
    const float line_top = top - static_cast<float>(li) * step;
    return {x, line_top - lh, line_top};
}

}  // namespace mx
