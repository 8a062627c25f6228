#include "engine/ui/RawImage.hpp"

#include "engine/bundle/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/UiAssets.hpp"

namespace mx {

void RawImage::SetTexture(std::string_view name) {
    sprite_ = name.empty() ? nullptr : UiAssets::FindSprite(name);
    external_ = nullptr;
    texture_name_ = std::string(name);
    SetVerticesDirty();
}

void RawImage::SetTexture(SDL_Texture* texture) {
    sprite_ = nullptr;
    external_ = texture;
    texture_name_.clear();
    SetVerticesDirty();
}

void RawImage::SetUvRect(const UvRect& r) {
    if (r == uv_rect_) return;
    uv_rect_ = r;
    SetVerticesDirty();
}

SDL_Texture* RawImage::GetTexture(SDL_Renderer* renderer) {
    if (external_) return external_;
    return sprite_ ? TextureCache::Get(renderer, sprite_, false) : nullptr;
}

void RawImage::OnPopulateMesh(Mesh& mesh) {
    // A texture asked for and not found draws nothing rather than a white box.
    if (!sprite_ && !external_ && !texture_name_.empty()) return;
    // Mesh uvs run from the top-left; the rect's y runs from the bottom.
    const UvRect& r = uv_rect_;
    mesh.AddQuad(RectMin(), RectMax(), GetColor(), {r.x, 1 - (r.y + r.h)}, {r.x + r.w, 1 - r.y});
}

}  // namespace mx
