#pragma once
// One font at one pixel size, with the CJK fallback face at the same size and the glyph
// atlas they fill together: glyph advances for layout (no rasterising), and glyph
// pictures drawn into the atlas on first use. Owned by FontLibrary; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace mx {

class Font {
public:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // place in the atlas, pixels
        int advance = 0;
        int top = 0;         // the picture's top below the line cell's top, pixels
        bool drawn = false;  // rasterised into the atlas
        bool empty = true;   // nothing to draw (space, missing everywhere)
    };

    Font(std::string font_name, int pixel_size, TTF_Font* primary, TTF_Font* fallback);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name_; }
    int Size() const { return size_; }
    int Ascent() const { return ascent_; }
    int LineHeight() const { return line_height_; }  // cell height of one line

    int Advance(char32_t cp);
    // The glyph with its atlas place (rasterised now if needed); the atlas grows when full.
    const Glyph& GlyphFor(char32_t cp);

    int AtlasWidth() const { return atlas_w_; }
    int AtlasHeight() const { return atlas_h_; }
    // Goes up whenever atlas coordinates change meaning (the atlas grew): meshes rebuild.
    std::uint32_t Generation() const { return generation_; }
    SDL_Texture* Texture(SDL_Renderer* renderer);
    void DropTexture();  // before its renderer goes

    // Glyph pictures drawn and atlas uploads since start-up (a steady frame adds none).
    static std::size_t RasterisedCount();
    static std::size_t UploadCount();

private:
    TTF_Font* FaceFor(char32_t cp);
    Glyph& Measure(char32_t cp);
    bool Reserve(int w, int h, int& x, int& y);
    void Grow();

    std::string name_;
    int size_;
    TTF_Font* primary_;
    TTF_Font* fallback_;
    int ascent_ = 0;
    int line_height_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    SDL_Surface* atlas_ = nullptr;
    int atlas_w_ = 0, atlas_h_ = 0;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    std::uint32_t generation_ = 0;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* texture_renderer_ = nullptr;
    bool texture_dirty_ = true;
    bool full_warned_ = false;
};

}  // namespace mx
