#pragma once
// A texture shown whole or in part over the rect: a sprite asset by name, or a texture made
// elsewhere (a camera's render target, not owned). uv_rect picks the part, in 0..1 texture
// coordinates from the bottom-left ({x, y} origin, {w, h} size).

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.hpp"

namespace mx {

class Sprite;

struct UvRect {
    float x = 0, y = 0, w = 1, h = 1;
    bool operator==(const UvRect&) const = default;
};

class RawImage final : public Graphic {
public:
    // An unknown name leaves no texture (the asset lookup warns) and draws nothing.
    void SetTexture(std::string_view name);
    // A texture someone else owns and keeps alive while it is shown; null clears it.
    void SetTexture(SDL_Texture* texture);
    const std::string& TextureName() const { return texture_name_; }
    const UvRect& GetUvRect() const { return uv_rect_; }
    void SetUvRect(const UvRect& r);

    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return sprite_ != nullptr || external_ != nullptr; }

protected:
    void OnPopulateMesh(Mesh& mesh) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    SDL_Texture* external_ = nullptr;
    std::string texture_name_;
    UvRect uv_rect_;
};

}  // namespace mx
