#include "engine/render/TextureCache.hpp"

#include <SDL.h>

#include <unordered_map>
#include <unordered_set>

#include "engine/Log.hpp"
#include "engine/bundle/Sprite.hpp"

namespace mx {
namespace {

struct Entry {
    std::weak_ptr<const Sprite> sprite;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* normal = nullptr;
    SDL_Texture* gray = nullptr;
    bool failed_normal = false;
    bool failed_gray = false;
};

struct State {
    std::unordered_map<const Sprite*, Entry> entries;
    std::unordered_set<std::string> warned;
    std::size_t created = 0;
};

State& S() {
    static State s;
    return s;
}

void Release(Entry& e) {
    if (e.normal) SDL_DestroyTexture(e.normal);
    if (e.gray) SDL_DestroyTexture(e.gray);
    e.normal = e.gray = nullptr;
}

void WarnOnce(const Sprite& sprite, const char* what) {
    if (S().warned.insert(sprite.Name()).second)
        log::Warningf("[Render] sprite {} cannot be drawn: {} {}", sprite.Name(), what, SDL_GetError());
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Sprite& sprite, bool gray) {
    SDL_Surface* src = sprite.Surface();
    if (!src) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    if (gray) {
        // Luma in place, alpha kept: the look a desaturating shader would give.
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                Uint8* p = row + x * 4;
                auto l = static_cast<Uint8>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
                p[0] = p[1] = p[2] = l;
            }
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, rgba);
    SDL_FreeSurface(rgba);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        ++S().created;
    }
    return tex;
}

}  // namespace

SDL_Texture* TextureCache::Get(SDL_Renderer* renderer, const std::shared_ptr<const Sprite>& sprite,
                               bool gray) {
    if (!renderer || !sprite) return nullptr;
    auto& s = S();
    Entry& e = s.entries[sprite.get()];
    if (e.renderer != renderer || e.sprite.expired() || e.sprite.lock() != sprite) {
        // A new renderer (another app) or an address reused by a new sprite.
        Release(e);
        e = Entry{};
        e.sprite = sprite;
        e.renderer = renderer;
    }
    SDL_Texture*& slot = gray ? e.gray : e.normal;
    bool& failed = gray ? e.failed_gray : e.failed_normal;
    if (!slot && !failed) {
        slot = Upload(renderer, *sprite, gray);
        if (!slot) {
            failed = true;
            WarnOnce(*sprite, "no texture:");
        }
    }
    return slot;
}

void TextureCache::PruneUnused() {
    auto& s = S();
    for (auto it = s.entries.begin(); it != s.entries.end();) {
        if (it->second.sprite.expired()) {
            Release(it->second);
            it = s.entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Clear() {
    for (auto& [key, e] : S().entries) Release(e);
    S().entries.clear();
}

std::size_t TextureCache::Count() {
    return S().entries.size();
}

std::size_t TextureCache::CreatedCount() {
    return S().created;
}

}  // namespace mx
