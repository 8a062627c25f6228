/*
 * Turns characters into pictures packed in one atlas surface and hands that atlas out as a
 * texture. Measuring caches a character's metrics alone; the picture is drawn the first time the
 * glyph itself is asked for, which marks the texture out of date. The upload waits until the
 * texture is requested, so many new glyphs share one. Ask for the glyphs first and the texture
 * after them, because a growing atlas destroys the texture handed out before.
 */
#include "engine/render/Font.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/Log.hpp"

namespace mx {
namespace {
// The side doubles from 256 through 512, 1024 and 2048 to 4096, where growing stops.
constexpr int kFirstAtlasSize = 256;
constexpr int kMaxAtlasSize = 4096;
constexpr int kPadding = 1;
std::size_t rasterised_count = 0;
std::size_t upload_count = 0;
}  // namespace

std::size_t Font::RasterisedCount() {
    return rasterised_count;
}
std::size_t Font::UploadCount() {
    return upload_count;
}

// Takes ownership of both faces, which the destructor closes; the fallback may be null.
Font::Font(std::string font_name, int pixel_size, TTF_Font* primary, TTF_Font* fallback)
    : name_(std::move(font_name)), size_(pixel_size), primary_(primary), fallback_(fallback) {
    ascent_ = TTF_FontAscent(primary_);
    line_height_ = TTF_FontHeight(primary_);
}

Font::~Font() {
    DropTexture();
    if (atlas_) SDL_FreeSurface(atlas_);
    if (primary_) TTF_CloseFont(primary_);
    if (fallback_) TTF_CloseFont(fallback_);
}

TTF_Font* Font::FaceFor(char32_t cp) {
    if (TTF_GlyphIsProvided32(primary_, static_cast<Uint32>(cp))) return primary_;
    if (fallback_ && TTF_GlyphIsProvided32(fallback_, static_cast<Uint32>(cp))) return fallback_;
    return primary_;  // its missing-glyph box
}

// Metrics that cannot be read leave advance and box at 0, so the glyph counts as empty. The
// returned reference survives later insertions, as unordered_map does not move its elements.
Font::Glyph& Font::Measure(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(FaceFor(cp), static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
        g.advance = adv;
    g.empty = cp == U' ' || cp == U'\t' || cp == 0x3000 || maxx <= minx;
    return glyphs_.emplace(cp, g).first->second;
}

int Font::Advance(char32_t cp) {
    return Measure(cp).advance;
}

bool Font::Reserve(int w, int h, int& x, int& y) {
    if (!atlas_) {
        atlas_w_ = atlas_h_ = kFirstAtlasSize;
        atlas_ = SDL_CreateRGBSurfaceWithFormat(0, atlas_w_, atlas_h_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!atlas_) return false;
        SDL_FillRect(atlas_, nullptr, 0);
    }
    for (;;) {
        // With a side of 256 and the shelf filled to 240, a picture 20 wide needs 240 + 20 + 1 =
        // 261, so a new shelf starts below the tallest picture of this one.
        if (shelf_x_ + w + kPadding > atlas_w_) {
            shelf_x_ = 0;
            shelf_y_ += shelf_h_ + kPadding;
            shelf_h_ = 0;
        }
        if (shelf_y_ + h + kPadding <= atlas_h_ && w + kPadding <= atlas_w_) break;
        if (atlas_w_ >= kMaxAtlasSize) return false;
        Grow();
        if (!atlas_) return false;
    }
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + kPadding;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

void Font::Grow() {
    int nw = atlas_w_ * 2, nh = atlas_h_ * 2;
    SDL_Surface* bigger = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!bigger) return;
    SDL_FillRect(bigger, nullptr, 0);
    // Copies the pixels as they are. Blending onto the cleared surface would darken soft edges:
    // white at half alpha would turn grey.
    SDL_SetSurfaceBlendMode(atlas_, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(atlas_, nullptr, bigger, nullptr);
    SDL_FreeSurface(atlas_);
    atlas_ = bigger;
    atlas_w_ = nw;
    atlas_h_ = nh;
    // Pixel places stay the same, but their share of the atlas does not: x = 128 is half of 256
    // and a quarter of 512.
    ++generation_;
    DropTexture();
}

const Font::Glyph& Font::GlyphFor(char32_t cp) {
    Glyph& g = Measure(cp);
    if (g.drawn || g.empty) return g;
    g.drawn = true;  // also on failure: tried once
    TTF_Font* face = FaceFor(cp);
    SDL_Surface* pic =
        TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!pic) {
        g.empty = true;
        return g;
    }
    ++rasterised_count;
    // Every picture is a full cell of its face; shift the fallback's so baselines meet.
    int shift = ascent_ - TTF_FontAscent(face);
    int x = 0, y = 0;
    if (Reserve(pic->w, pic->h, x, y)) {
        SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, y, pic->w, pic->h};
        SDL_BlitSurface(pic, nullptr, atlas_, &dst);
        g.x = x;
        g.y = y;
        g.w = pic->w;
        g.h = pic->h;
        // With ascents of 20 for the primary and 17 for the fallback the picture starts 3 pixels
        // lower; a primary glyph gets 0.
        g.top = shift;
        texture_dirty_ = true;
    } else {
        g.empty = true;
        if (!full_warned_) {
            full_warned_ = true;
            log::Warningf("[Render] the glyph atlas of {} {} is full; further characters are not drawn",
                          name_, size_);
        }
    }
    SDL_FreeSurface(pic);
    return g;
}

SDL_Texture* Font::Texture(SDL_Renderer* renderer) {
    if (!atlas_ || !renderer) return nullptr;
    if (texture_ && texture_renderer_ != renderer) DropTexture();
    if (!texture_) {
        texture_ =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, atlas_w_, atlas_h_);
        if (!texture_) return nullptr;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        texture_renderer_ = renderer;
        // A new texture has no contents yet, so the whole atlas must be uploaded even if no glyph
        // was added.
        texture_dirty_ = true;
    }
    if (texture_dirty_) {
        SDL_UpdateTexture(texture_, nullptr, atlas_->pixels, atlas_->pitch);
        texture_dirty_ = false;
        ++upload_count;
    }
    return texture_;
}

// The atlas surface stays, so the next request rebuilds the texture without drawing any glyph
// again. Calling it twice does no harm.
void Font::DropTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texture_renderer_ = nullptr;
    texture_dirty_ = true;
}

}  // namespace mx
