/*
 * Turns sprite pixels into SDL textures on demand and holds them in one shared State reached
 * through S(). Get finds or makes a sprite's entry and uploads the normal or grey look when it is
 * first asked for; Resampled adds scaled copies built from the same sprite pixels and keyed by the
 * source texture's address. Entries hold their sprite weakly, so PruneUnused can tell when it is
 * gone. PruneUnused also advances the frame count by which Resampled judges repeats and age, so it
 * belongs once in each frame.
 */
#include "engine/render/TextureCache.hpp"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/Sprite.hpp"

namespace mx {
namespace {

struct Entry {
    std::weak_ptr<const Sprite> sprite;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* normal = nullptr;
    SDL_Texture* gray = nullptr;
    // A failure is remembered for each look, so a sprite that cannot be uploaded is not converted
    // again on each draw.
    bool failed_normal = false;
    bool failed_gray = false;
};

struct ResampledKey {
    SDL_Texture* source;
    int x, y, sw, sh, w, h;
    bool operator==(const ResampledKey&) const = default;
};

struct ResampledHash {
    std::size_t operator()(const ResampledKey& k) const {
        std::size_t h = std::hash<const void*>{}(k.source);
        for (int v : {k.x, k.y, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ static_cast<std::size_t>(v);
        return h;
    }
};

struct ResampledEntry {
    SDL_Texture* texture = nullptr;
    bool tried = false;  // made once, or found not to be ours (a glyph atlas): not again
    // Both hold the frame count plus one, which leaves 0 free to mean "never asked for".
    std::uint64_t first_frame = 0;
    std::uint64_t last_frame = 0;
};

// Frames a resampled copy may go unused before it is dropped.
constexpr std::uint64_t kResampledKeepFrames = 180;

struct State {
    std::unordered_map<const Sprite*, Entry> entries;
    std::unordered_set<std::string> warned;
    std::unordered_map<ResampledKey, ResampledEntry, ResampledHash> resampled;
    std::uint64_t frame = 0;
    std::size_t created = 0;
    std::uint64_t app = 0;  // the app whose renderer made the textures held
};

// The cache of one app's renderer. Another app's renderer may lie at the same address;
// the textures held were destroyed with the old one, so they are forgotten, not freed.
State& S() {
    static State s;
    const App* app = App::Current();
    const std::uint64_t serial = app ? app->Serial() : 0;
    // With no current app the serial is 0 and everything stays as it is. The warned names and the
    // two counters carry over from app to app.
    if (serial != s.app && serial != 0) {
        s.app = serial;
        s.entries.clear();
        s.resampled.clear();
    }
    return s;
}

// Copies are keyed by the source's address, which SDL may hand out again for a new texture. They
// must go before the source is destroyed, or a later texture at that address would be given the
// old one's copies.
void DropResampled(SDL_Texture* source) {
    if (!source) return;
    auto& r = S().resampled;
    for (auto it = r.begin(); it != r.end();) {
        if (it->first.source == source) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = r.erase(it);
        } else {
            ++it;
        }
    }
}

void Release(Entry& e) {
    DropResampled(e.normal);
    DropResampled(e.gray);
    if (e.normal) SDL_DestroyTexture(e.normal);
    if (e.gray) SDL_DestroyTexture(e.gray);
    e.normal = e.gray = nullptr;
}

// Keyed by name, so different sprites that share a name give one warning between them.
void WarnOnce(const Sprite& sprite, const char* what) {
    if (S().warned.insert(sprite.Name()).second)
        log::Warningf("[Render] sprite {} cannot be drawn: {} {}", sprite.Name(), what, SDL_GetError());
}

// The sprite's pixels as RGBA, grey when asked; the caller frees it.
SDL_Surface* Pixels(const Sprite& sprite, bool gray) {
    SDL_Surface* src = sprite.Surface();
    if (!src) return nullptr;
    // The conversion makes a new surface, so greying it below leaves the sprite's own pixels
    // alone. RGBA32 means the byte order R, G, B, A on any platform, which the indexing of p
    // relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    if (gray) {
        // Luma in place, alpha kept: the look a desaturating shader would give.
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                Uint8* p = row + x * 4;
                // The weights add up to 256, so white stays 255 after the shift; pure red gives
                // 255 * 77 >> 8 = 76.
                auto l = static_cast<Uint8>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
                p[0] = p[1] = p[2] = l;
            }
        }
        SDL_UnlockSurface(rgba);
    }
    return rgba;
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Sprite& sprite, bool gray) {
    SDL_Surface* rgba = Pixels(sprite, gray);
    if (!rgba) return nullptr;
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
    // A freshly inserted entry also comes through here, as its renderer is still null; Release
    // then has nothing to free.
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

SDL_Texture* TextureCache::Resampled(SDL_Renderer* renderer, SDL_Texture* source, const int src[4], int w,
                                     int h) {
    constexpr int kMaxSide = 2048;
    if (!renderer || !source || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || src[2] <= 0 ||
        src[3] <= 0)
        return nullptr;
    auto& s = S();
    ResampledEntry& r = s.resampled[ResampledKey{source, src[0], src[1], src[2], src[3], w, h}];
    // An entry first asked for at frame 10 stores 11 in both fields and returns null, however
    // often that frame asks. A request at frame 11 moves last_frame to 12, the two differ, and the
    // copy is made.
    if (r.last_frame == 0) r.first_frame = s.frame + 1;
    r.last_frame = s.frame + 1;
    if (r.texture || r.tried || r.first_frame == r.last_frame) return r.texture;
    // Set before the work, so a failure below also counts as the one attempt; the entry then
    // answers null for as long as it is kept.
    r.tried = true;
    const Entry* owner = nullptr;
    std::shared_ptr<const Sprite> sprite;
    // The copy is made from the sprite's pixels, not read back from the GPU, so the entry that
    // owns the source has to be found first. The locked pointer keeps the sprite alive meanwhile.
    for (const auto& [key, e] : s.entries)
        if (e.renderer == renderer && (e.normal == source || e.gray == source)) {
            owner = &e;
            sprite = e.sprite.lock();
            break;
        }
    if (!owner || !sprite) return nullptr;
    SDL_Surface* rgba = Pixels(*sprite, owner->gray == source);
    if (!rgba) return nullptr;
    SDL_Texture* tex = nullptr;
    // Blending is switched off on the surface that is read: blending onto the empty target would
    // multiply the colours by their alpha and darken soft edges.
    if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        // Nearest texels with alpha kept as it is, as the resized draw would pick them.
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        SDL_Rect from{src[0], src[1], src[2], src[3]};
        if (SDL_BlitScaled(rgba, &from, out, nullptr) == 0) tex = SDL_CreateTextureFromSurface(renderer, out);
        SDL_FreeSurface(out);
    }
    SDL_FreeSurface(rgba);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        // Drawn at its own size: nearest keeps it the texels the resized draw picked.
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        ++s.created;
    }
    r.texture = tex;
    return tex;
}

void TextureCache::PruneUnused() {
    auto& s = S();
    ++s.frame;
    for (auto it = s.resampled.begin(); it != s.resampled.end();) {
        // A copy last used at frame 10 holds 11, so it goes once the frame count reaches 192, the
        // first value above 11 + 180.
        if (it->second.last_frame + kResampledKeepFrames < s.frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = s.resampled.erase(it);
        } else {
            ++it;
        }
    }
    // This has to be a loop of its own: Release erases from the resampled map, which would upset
    // an iteration over it.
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
    // The copies are destroyed and their map emptied first, so that Release finds none of them
    // left to destroy a second time.
    for (auto& [key, e] : S().resampled)
        if (e.texture) SDL_DestroyTexture(e.texture);
    S().resampled.clear();
    for (auto& [key, e] : S().entries) Release(e);
    S().entries.clear();
}

std::size_t TextureCache::Count() {
    return S().entries.size();
}

std::size_t TextureCache::ResampledCount() {
    std::size_t n = 0;
    // Entries still waiting for their second frame, or whose attempt failed, hold no texture and
    // are not counted.
    for (const auto& [key, e] : S().resampled) n += e.texture != nullptr;
    return n;
}

std::size_t TextureCache::CreatedCount() {
    return S().created;
}

}  // namespace mx
