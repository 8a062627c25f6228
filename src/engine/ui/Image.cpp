/*
 * Turns a sprite or a plain colour into quads or triangles over the node's rect, and can test a
 * touch against the sprite's pixels. Setters that affect the geometry mark the mesh dirty, and the
 * next build picks the simple, sliced or filled layout. Textures are looked up separately when
 * asked for, so the choice of look never touches the mesh. Rect y grows upwards while texture v
 * and surface rows run down, hence the flips throughout.
 */
#include "engine/ui/Image.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "engine/Node.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/UiAssets.hpp"

namespace mx {

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    // Read from the member, since the argument has been moved from. A null sprite clears the name
    // too, which makes the image a plain coloured rect; the borders stay as they were.
    sprite_name_ = sprite_ ? sprite_->Name() : std::string();
    SetVerticesDirty();
}

void Image::SetSprite(std::string_view name) {
    sprite_ = UiAssets::FindSprite(name);
    // Kept even when the lookup fails: a name without a sprite is how OnPopulateMesh knows to draw
    // nothing.
    sprite_name_ = std::string(name);
    border_ = sprite_ ? UiAssets::SliceBorder(name) : std::array<float, 4>{0, 0, 0, 0};
    SetVerticesDirty();
}

void Image::SetType(ImageType t) {
    type_ = t;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    fill_method_ = m;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Finiteness is checked first because clamp does not remove NaN. Infinity also becomes 0, not
    // 1.
    amount = std::clamp(std::isfinite(amount) ? amount : 0.f, 0.f, 1.f);
    if (amount == fill_amount_) return;
    fill_amount_ = amount;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    fill_origin_ = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool clockwise) {
    fill_clockwise_ = clockwise;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool fill) {
    fill_center_ = fill;
    SetVerticesDirty();
}
void Image::SetBorder(std::array<float, 4> border) {
    // With 0 as the first argument, std::max returns 0 for NaN as well as for negative borders.
    for (auto& b : border) b = std::max(0.f, b);
    border_ = border;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    node()->size = {static_cast<float>(sprite_->Width()), static_cast<float>(sprite_->Height())};
    SetVerticesDirty();
}

bool Image::HitTest(Vec2 local) const {
    if (!Graphic::HitTest(local)) return false;
    // Written as a negation so that a NaN threshold also picks the whole rect.
    if (!(alpha_hit_test_minimum_threshold > 0) || !sprite_) return true;
    SDL_Surface* s = sprite_->Surface();
    if (!s || s->w <= 0 || s->h <= 0) return true;
    Vec2 a = RectMin(), b = RectMax();
    if (b.x <= a.x || b.y <= a.y) return false;
    // Surface rows run from the top; the rect's y from the bottom.
    int px =
        std::clamp(static_cast<int>((local.x - a.x) / (b.x - a.x) * static_cast<float>(s->w)), 0, s->w - 1);
    // A point 25 below the top of a rect 100 high falls on row 12 of a 50-row surface. The bottom
    // edge itself gives 50, which the clamp brings back to 49.
    int py =
        std::clamp(static_cast<int>((b.y - local.y) / (b.y - a.y) * static_cast<float>(s->h)), 0, s->h - 1);
    // Some surfaces, such as RLE ones, have readable pixels only while locked. If locking fails,
    // the rect test already passed decides.
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return true;
    // Rows are pitch bytes apart, which may include padding beyond width times pixel size.
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(py) * s->pitch;
    const Uint8* p = row + static_cast<std::ptrdiff_t>(px) * s->format->BytesPerPixel;
    Uint32 pixel = 0;
    switch (s->format->BytesPerPixel) {
        case 1:
            pixel = *p;
            break;
        case 2:
            pixel = *reinterpret_cast<const Uint16*>(p);
            break;
        case 3:
            // No integer type is three bytes wide, so the value is assembled in the machine's byte
            // order, as the format's masks expect.
            pixel = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2])
                                                    : (Uint32(p[2]) << 16 | Uint32(p[1]) << 8 | p[0]);
            break;
        default:
            pixel = *reinterpret_cast<const Uint32*>(p);
            break;
    }
    Uint8 r = 0, g = 0, bl = 0, al = 0;
    // Goes through the format, so palette indices are resolved and formats without alpha read as
    // opaque.
    SDL_GetRGBA(pixel, s->format, &r, &g, &bl, &al);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return static_cast<float>(al) / 255.f >= alpha_hit_test_minimum_threshold;
}

SDL_Texture* Image::GetTexture(SDL_Renderer* renderer) {
    // The grey look is chosen here, at lookup, which is why SetGray does not mark the mesh dirty.
    return sprite_ ? TextureCache::Get(renderer, sprite_, gray_) : nullptr;
}

SDL_Texture* Image::GetSilhouette(SDL_Renderer* renderer) {
    return sprite_ ? TextureCache::Get(renderer, sprite_, TextureLook::White) : nullptr;
}

void Image::OnPopulateMesh(Mesh& mesh) {
    // A sprite asked for by name and not found draws nothing rather than a white box.
    if (!sprite_ && !sprite_name_.empty()) return;
    Vec2 a = RectMin(), b = RectMax();
    switch (type_) {
        case ImageType::Simple:
            mesh.AddQuad(a, b, GetColor());
            break;
        case ImageType::Sliced:
            Sliced(mesh, a, b);
            break;
        case ImageType::Filled:
            Filled(mesh, a, b);
            break;
    }
}

void Image::Sliced(Mesh& mesh, Vec2 a, Vec2 b) const {
    float l = border_[0], bo = border_[1], r = border_[2], t = border_[3];
    if (!sprite_ || (l + r + bo + t) <= 0) {
        mesh.AddQuad(a, b, GetColor());
        return;
    }
    float w = b.x - a.x, h = b.y - a.y;
    // A rect smaller than its borders shrinks them in proportion.
    float kx = (l + r) > w && (l + r) > 0 ? w / (l + r) : 1.f;
    // For example, bottom and top borders of 30 each on a rect 40 high give 40 / 60, so each
    // shrinks to 20 and the middle row vanishes.
    float ky = (bo + t) > h && (bo + t) > 0 ? h / (bo + t) : 1.f;
    float xs[4] = {a.x, a.x + l * kx, b.x - r * kx, b.x};
    float ys[4] = {a.y, a.y + bo * ky, b.y - t * ky, b.y};
    float sw = static_cast<float>(std::max(1, sprite_->Width())),
          sh = static_cast<float>(std::max(1, sprite_->Height()));
    // Texture cuts use the unshrunk borders, so a squeezed corner still shows all of its art.
    // Borders of 10 on a sprite 40 wide cut at 0.25 and 0.75.
    float us[4] = {0, std::min(1.f, l / sw), std::max(0.f, 1 - r / sw), 1};
    float vs[4] = {1, std::max(0.f, 1 - bo / sh), std::min(1.f, t / sh), 0};  // texture v runs down
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fill_center_) continue;
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, GetColor(), {us[i], vs[j + 1]},
                         {us[i + 1], vs[j]});
        }
}

void Image::Filled(Mesh& mesh, Vec2 a, Vec2 b) const {
    float f = fill_amount_;
    if (f <= 0) return;
    float w = b.x - a.x, h = b.y - a.y;
    if (fill_method_ == FillMethod::Horizontal) {
        // The texture range is cut along with the rect, so the sprite is revealed rather than
        // squeezed. At 0.25 from the right, the last quarter of the rect shows u from 0.75 to 1.
        if (fill_origin_ == 1)
            mesh.AddQuad({b.x - w * f, a.y}, b, GetColor(), {1 - f, 0}, {1, 1});
        else
            mesh.AddQuad(a, {a.x + w * f, b.y}, GetColor(), {0, 0}, {f, 1});
        return;
    }
    if (fill_method_ == FillMethod::Vertical) {
        if (fill_origin_ == 1)
            mesh.AddQuad({a.x, b.y - h * f}, b, GetColor(), {0, 0}, {1, f});
        else
            mesh.AddQuad(a, {b.x, a.y + h * f}, GetColor(), {0, 1 - f}, {1, 1});
        return;
    }
    // The radial fill divides by both sizes to get texture coordinates.
    if (w <= 0 || h <= 0) return;
    constexpr float pi = std::numbers::pi_v<float>;
    Vec2 c = (a + b) * 0.5f;
    float hw = w * 0.5f, hh = h * 0.5f;
    // Degrees anticlockwise from +x, indexed by origin: bottom, right, top, left. With y upwards,
    // a clockwise sweep lowers the angle.
    static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};
    float start = kOriginAngle[std::clamp(fill_origin_, 0, 3)] * pi / 180;
    float dir = fill_clockwise_ ? -1.f : 1.f;
    float sweep = f * 2 * pi;
    // Follows the ray from the centre to the first side it meets. An axis the ray barely moves
    // along gets a huge distance, so the other one decides.
    auto on_rect = [&](float ang) {
        float dx = std::cos(ang), dy = std::sin(ang);
        float tx = std::abs(dx) < 1e-6f ? 1e9f : hw / std::abs(dx);
        float ty = std::abs(dy) < 1e-6f ? 1e9f : hh / std::abs(dy);
        float t = std::min(tx, ty);
        return Vec2{c.x + dx * t, c.y + dy * t};
    };
    auto vertex = [&](Vec2 p) { return UiVertex{p, GetColor(), {(p.x - a.x) / w, 1 - (p.y - a.y) / h}}; };
    // Corners are where the rect's boundary turns; between them it is straight.
    float corner = std::atan2(hh, hw);
    const float corners[4] = {corner, pi - corner, pi + corner, 2 * pi - corner};
    // Sweep offsets at which the fan needs a boundary point. Without one at each corner passed, a
    // triangle would cut straight across that corner.
    std::vector<float> steps{0};
    for (int turn = 0; turn < 2; ++turn)
        for (float k : corners) {
            // Offset of this corner from the start, in the sweep's direction, in [0, 2pi).
            float off = std::fmod(dir * (k - start) + 4 * pi, 2 * pi) + turn * 2 * pi;
            // On a square, from the bottom, clockwise at 0.25, the sweep is 90 degrees. The
            // bottom-left corner is at offset 45, so the steps are 0, 45 and 90: two triangles.
            if (off > 0 && off < sweep) steps.push_back(off);
        }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        // Drops slivers, as when the sweep ends almost exactly on a corner.
        if (steps[i + 1] - steps[i] < 1e-6f) continue;
        mesh.AddTriangle(vertex(c), vertex(on_rect(start + dir * steps[i])),
                         vertex(on_rect(start + dir * steps[i + 1])));
    }
}

}  // namespace mx
