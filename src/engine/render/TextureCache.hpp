#pragma once
// GPU textures of sprites, one per sprite and renderer, made on first draw and kept while
// the sprite lives: once every holder (bundle cache included) lets go, PruneUnused drops it.
// The gray look is a grey copy of the pixels, made once per sprite. Main thread only.

#include <cstddef>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace mx {

class Sprite;

class TextureCache {
public:
    // Null (one warning per sprite) when the sprite has no pixels or the upload fails.
    static SDL_Texture* Get(SDL_Renderer* renderer, const std::shared_ptr<const Sprite>& sprite, bool gray);
    // Drops textures whose sprite nobody holds any more.
    static void PruneUnused();
    static void Clear();
    static std::size_t Count();
    // Textures made since start-up (a steady frame makes none).
    static std::size_t CreatedCount();
};

}  // namespace mx
