#pragma once
// Draws the sibling ParticleSystem's particles as one mesh of sprite quads (one batch, one
// SDL_RenderGeometry call when the batch allows), alpha-blended or additive, at a 16-bit
// sorting order in the shared draw list, inside a canvas or out in the world (or, with
// sort_in_canvas, in its canvas's hierarchy order). Quads are
// particle size in world units on the long side of the sprite.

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
    // Drawn among its canvas's graphics in hierarchy order, like a UI graphic, instead of in
    // a batch of its own at its sorting order (a scene stacked by depth, as the aquarium is).
    // Only inside a canvas: outside one it is then not drawn.
    bool sort_in_canvas = false;

    std::int16_t GetSortingOrder() const { return sorting_order_; }
    void SetSortingOrder(std::int16_t order) { sorting_order_ = order; }
    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    void SetSprite(std::string_view name);

    bool HitTest(Vec2) const override { return false; }
    SDL_Texture* GetTexture(SDL_Renderer* renderer) override;
    bool WantsTexture() const override { return sprite_ != nullptr; }
    bool IsWorldRenderer() const override { return !sort_in_canvas; }
    int SortingOrder() const override { return sorting_order_; }
    bool AdditiveBlend() const override { return blend == ParticleBlend::Additive; }

protected:
    void OnPopulateMesh(Mesh& mesh) override;
    // Particles move every frame.
    bool NeedsRebuild() override { return true; }

private:
    std::shared_ptr<const Sprite> sprite_;
    std::int16_t sorting_order_ = 0;
};

}  // namespace mx
