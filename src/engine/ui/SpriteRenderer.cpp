/*
 * Turns a sprite into one quad centred on the local origin; a null sprite gives neither texture
 * nor mesh.
 */
#include "engine/ui/SpriteRenderer.hpp"

#include "engine/Node.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/UiAssets.hpp"

namespace mx {

SpriteRenderer::SpriteRenderer() : Graphic(UiKind::SpriteRenderer) {
    raycast_target = false;
}

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void SpriteRenderer::SetSprite(std::string_view name) {
    SetSprite(UiAssets::FindSprite(name));
}

void SpriteRenderer::SetPixelsPerUnit(float ppu) {
    // Zero, negative and NaN values are dropped, which keeps the division in OnPopulateMesh valid.
    if (ppu > 0) pixels_per_unit_ = ppu;
    SetVerticesDirty();
}

SDL_Texture* SpriteRenderer::GetTexture(SDL_Renderer* renderer) {
    return sprite_ ? TextureCache::Get(renderer, sprite_, gray_) : nullptr;
}

void SpriteRenderer::OnPopulateMesh(Mesh& mesh) {
    if (!sprite_) return;
    // A 200x100 sprite at 100 pixels per unit spans (-1, -0.5) to (1, 0.5).
    Vec2 half{sprite_->Width() * 0.5f / pixels_per_unit_, sprite_->Height() * 0.5f / pixels_per_unit_};
    mesh.AddQuad(half * -1.f, half, GetColor());
}

}  // namespace mx
