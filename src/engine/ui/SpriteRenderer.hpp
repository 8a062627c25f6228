#pragma once
// A sprite in world space, outside the UI: drawn centred on its node's pivot at
// pixels_per_unit sprite pixels a world unit (100: one sprite pixel per reference pixel
// through the "UI Camera"), as its own batch at its sorting order. Takes no touches.

#include <memory>
#include <string_view>

#include "engine/ui/Graphic.hpp"

namespace mx {

class Sprite;

class SpriteRenderer final : public Graphic {
public:
    SpriteRenderer();

    int sorting_order = 0;

    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    void SetSprite(std::string_view name);
    float GetPixelsPerUnit() const { return pixels_per_unit_; }
    void SetPixelsPerUnit(float ppu);
    bool GetGray() const { return gray_; }
    void SetGray(bool gray) { gray_ = gray; }

    bool HitTest(Vec2) const override { return false; }
    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return sprite_ != nullptr; }

protected:
    void OnPopulateMesh(Mesh& mesh) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    float pixels_per_unit_ = 100;
    bool gray_ = false;
};

}  // namespace mx
