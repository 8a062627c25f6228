#pragma once
// GPU textures of sprites, one per sprite and renderer, made on first draw and kept while
// the sprite lives: once every holder (bundle cache included) lets go, PruneUnused drops it.
// The gray look is a grey copy of the pixels, made once per sprite; the white look keeps only
// the sprite's shape (its alpha), for lightening through it. Main thread only.

#include <cstddef>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace mx {

class Sprite;

enum class TextureLook { Normal, Gray, White };

class TextureCache {
public:
    // Null (one warning per sprite) when the sprite has no pixels or the upload fails.
    static SDL_Texture* Get(SDL_Renderer* renderer, const std::shared_ptr<const Sprite>& sprite, bool gray);
    static SDL_Texture* Get(SDL_Renderer* renderer, const std::shared_ptr<const Sprite>& sprite,
                            TextureLook look);
    // For renderers that draw a resized copy far slower than a same-size one (the software
    // renderer): a copy of `source`'s region src (x, y, w, h in texel units) resampled to
    // w x h texels, so the draw is a plain one. Null when `source` is not one of this
    // cache's textures, and until the same size has been asked for in two frames (a size
    // that changes every frame, as in a tween, gets none). Dropped with its source, or
    // once a few seconds of frames have not used it.
    static SDL_Texture* Resampled(SDL_Renderer* renderer, SDL_Texture* source, const int src[4], int w,
                                  int h);
    // Drops textures whose sprite nobody holds any more; counts one frame.
    static void PruneUnused();
    static void Clear();
    static std::size_t Count();
    // Resampled copies held now.
    static std::size_t ResampledCount();
    // Textures made since start-up (a steady frame makes none).
    static std::size_t CreatedCount();
};

}  // namespace mx
