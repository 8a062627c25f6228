#pragma once
// Draws the sibling ParticleSystem's particles as one mesh of sprite quads (one batch, one
// SDL_RenderGeometry call when the batch allows), alpha-blended or additive, at a 16-bit
// sorting order. Quads are particle size in world units on the long side of the sprite.
// Inside a canvas the renderer gives its node an overriding canvas so the order counts.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/ui/Graphic.hpp"

namespace mx {

class ParticleSystem;
class Sprite;

enum class ParticleBlend { Alpha, Additive };

class ParticleSystemRenderer final : public Graphic {
public:
    ParticleSystemRenderer();

    ParticleBlend blend = ParticleBlend::Alpha;

    std::int16_t GetSortingOrder() const { return sorting_order_; }
    void SetSortingOrder(std::int16_t order);
    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    void SetSprite(std::string_view name);

    bool HitTest(Vec2) const override { return false; }
    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return sprite_ != nullptr; }

    void OnEnable() override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;
    // Particles move every frame.
    bool NeedsRebuild() override { return true; }

private:
    void ApplyOrder();

    std::shared_ptr<const Sprite> sprite_;
    std::int16_t sorting_order_ = 0;
};

}  // namespace mx
