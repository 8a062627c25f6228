#pragma once
// A text: UTF-8, drawn from the glyph atlas of its font and size (DejaVu Sans by default,
// CJK characters from WenQuanYi Micro Hei), nine alignments, wrapping at the rect's width,
// line spacing (a multiple of the line height) and best fit (the largest size between min
// and max at which the text fits the rect), in a regular or a bold style. With rich text on,
// a text wholly wrapped in "<size=N>...</size>" is drawn at size N (best fit aside), and
// "<color=red|yellow|white|#RRGGBB>...</color>" runs are drawn in their colour (the label's
// alpha kept); any other markup shows as written ("<3:05 PM>"). With ellipsis on, a
// single-line text wider than its rect ends in "…" at the edge. Sizes are pixel heights in reference pixels;
// glyphs are rasterised at the screen's scale of them. As a layout element it asks for
// its unwrapped width and the height of its lines at the current width.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "engine/layout/ILayoutElement.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextLayout.hpp"

namespace mx {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Label : public Graphic, public ILayoutElement {
public:
    ILayoutElement* AsLayoutElement() override { return this; }
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    const std::string& GetFont() const { return font_name_; }
    void SetFont(std::string_view font_name);
    int GetFontSize() const { return font_size_; }
    void SetFontSize(int size);
    TextAnchor GetAlignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    float GetLineSpacing() const { return line_spacing_; }
    void SetLineSpacing(float spacing);
    bool GetWrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool GetBestFit() const { return best_fit_; }
    void SetBestFit(bool on, int min_size = 10, int max_size = 40);
    int GetBestFitMin() const { return min_size_; }
    int GetBestFitMax() const { return max_size_; }
    bool GetBold() const { return bold_; }
    void SetBold(bool bold);
    bool GetRichText() const { return rich_text_; }
    void SetRichText(bool rich_text);

    bool GetEllipsis() const { return ellipsis_; }
    void SetEllipsis(bool on);

    // A run of the shown text in its own colour: code points [begin, end).
    struct ColorRun {
        std::size_t begin = 0, end = 0;
        Color color;
    };
    // Rich text read once: the size of a whole-text size tag (0: none), the text shown
    // without its tags, and its colour runs.
    struct RichText {
        int size = 0;
        std::string shown;
        std::vector<ColorRun> runs;
    };
    static RichText ParseRich(std::string_view text);
    // A colour tag's value: "red", "yellow", "white" or "#RRGGBB".
    static bool ParseColorName(std::string_view name, Color& out);

    // A whole-text size tag: "<size=24>MON</size>" gives 24 and "MON"; false for any other
    // text (a size outside the font range, unclosed or with more after the close).
    static bool ParseWholeSize(std::string_view text, int& size, std::string_view& inner);

    // After the last build: the size drawn at (best fit's choice) and the lines laid out.
    int ResolvedFontSize() const { return resolved_size_; }
    std::size_t LineCount() const { return line_count_; }

    // Where a caret before code point `index` of the text stands, laid out as the last
    // build drew it: x, and its line's bottom and top, in the node's local units. An index
    // past the end stands after the last character.
    struct Caret {
        float x = 0, bottom = 0, top = 0;
    };
    Caret CaretAt(std::size_t index) const;

    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return true; }

    // Layout sizes at font_size (best fit is ignored: it follows the rect, not the other way).
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }

protected:
    void OnPopulateMesh(Mesh& mesh) override;
    bool NeedsRebuild() override;

private:
    struct Lines {
        std::string text;  // what was laid out
        const Font* font = nullptr;
        int font_size = 0;
        float scale = 0, width = 0;
        bool wrap = true;
        std::u32string code_points;
        std::vector<TextLine> lines;
    };
    // The text's code points and lines for this font, screen scale and width; kept until one
    // of them changes, so a caret asked for and the mesh built after it lay out once.
    const Lines& LaidOut(Font& font, float k, float width) const;
    bool Fits(Font& font, float k, const std::u32string& text, float w, float h) const;
    void Remeasure() { measured_width_ok_ = measured_height_ok_ = false; }
    // What is drawn, and at which size, after the rich-text tags.
    const RichText& Rich() const;
    std::string_view DrawnText() const;
    int DrawnSize() const;
    bool SizeTagged() const;
    Font* FontAt(int size, float k) const;

    std::string text_;
    std::string font_name_;
    int font_size_ = 40;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float line_spacing_ = 1;
    bool wrap_ = true;
    bool best_fit_ = false;
    int min_size_ = 10;
    int max_size_ = 40;
    bool bold_ = false;
    bool rich_text_ = false;
    bool ellipsis_ = false;
    mutable bool rich_ok_ = false;
    mutable RichText rich_;

    Font* font_ = nullptr;  // the face last built with (FontLibrary owns it)
    std::uint32_t built_generation_ = 0;
    float built_scale_ = 1;
    int resolved_size_ = 0;
    std::size_t line_count_ = 0;

    // Layout sizes are read every frame by the layout pass, so they are kept until the
    // text, font, spacing, wrapping, width or screen scale changes.
    mutable bool measured_width_ok_ = false;
    mutable bool measured_height_ok_ = false;
    mutable float measured_scale_ = 0;
    mutable float measured_for_width_ = 0;
    mutable float measured_width_ = 0;
    mutable float measured_height_ = 0;
    mutable Lines lines_;
};

}  // namespace mx
