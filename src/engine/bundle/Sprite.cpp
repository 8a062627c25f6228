/*
 * Decodes image bytes with SDL_image and ties the resulting surface to a shared pointer that frees
 * it.
 */
#include "engine/bundle/Sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.hpp"

namespace mx {

Sprite::Sprite(std::string sprite_name, std::shared_ptr<SDL_Surface> pixels)
    : name_(std::move(sprite_name)), surface_(std::move(pixels)) {
    // Without a surface the size stays 0 by 0.
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

std::shared_ptr<const Sprite> Sprite::Decode(const AssetLoadContext& ctx) {
    SDL_RWops* rw = SDL_RWFromConstMem(ctx.bytes.data(), static_cast<int>(ctx.bytes.size()));
    // The stream only views ctx.bytes, which must stay in place until this returns; the 1 makes
    // SDL_image close the stream, also on failure.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        log::Errorf("[Assetbundle] {} is not a readable image: {}", ctx.path, IMG_GetError());
        return nullptr;
    }
    return std::make_shared<const Sprite>(AssetNameOf(ctx.path),
                                          std::shared_ptr<SDL_Surface>(surface, SDL_FreeSurface));
}

}  // namespace mx
