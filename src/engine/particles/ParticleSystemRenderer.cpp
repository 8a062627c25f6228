/*
 * Builds the mesh of the sibling emitter's particles. OnPopulateMesh reads the particle list, asks
 * the emitter for size and colour by age, and writes one quad per visible particle in the node's
 * own frame. The sprite supplies both the texture and the proportions, so without one nothing is
 * drawn.
 */
#include "engine/particles/ParticleSystemRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/ui/UiAssets.hpp"

namespace mx {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

Vec2 Rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() {
    raycast_target = false;
}

void ParticleSystemRenderer::SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void ParticleSystemRenderer::SetSprite(std::string_view name) {
    SetSprite(UiAssets::FindSprite(name));
}

SDL_Texture* ParticleSystemRenderer::GetTexture(SDL_Renderer* renderer) {
    return sprite_ ? TextureCache::Get(renderer, sprite_, false) : nullptr;
}

void ParticleSystemRenderer::OnPopulateMesh(Mesh& mesh) {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps || !sprite_ || ps->Particles().empty()) return;
    // Long side of the sprite = particle size, the other side in proportion.
    float w = static_cast<float>(std::max(1, sprite_->Width()));
    float h = static_cast<float>(std::max(1, sprite_->Height()));
    // A 200 by 100 sprite gives {1, 0.5}, so a particle of size 0.1 is 0.1 wide and 0.05 high.
    Vec2 aspect = w >= h ? Vec2{1, h / w} : Vec2{w / h, 1};

    // World-space particles are brought back into the node's frame for the mesh.
    Node* n = node();
    const bool world = ps->world_space;
    Vec2 origin = n->WorldPosition().xy();
    float inv_rot = -n->WorldRotationZ() * kDegToRad;
    Vec3 s = n->LossyScale();
    // An axis scaled to 0 has no inverse; 0 avoids the division and puts the centres on the node's
    // origin along that axis.
    Vec2 inv_scale{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0};

    const Color tint = GetColor();
    mesh.vertices.reserve(ps->Particles().size() * 4);
    mesh.indices.reserve(ps->Particles().size() * 6);
    for (const Particle& p : ps->Particles()) {
        Vec2 centre = p.position;
        float rot = p.rotation * kDegToRad;
        Vec2 half = aspect * (ps->SizeAt(p) * 0.5f);
        if (world) {
            // Undoes Spawn's placement in reverse order: translation, rotation, then scale.
            Vec2 local = Rotate(centre - origin, inv_rot);
            centre = {local.x * inv_scale.x, local.y * inv_scale.y};
            rot += inv_rot;  // sizes stay in the emitter's units, as positions were scaled at birth
        }
        Color c = ps->ColorAt(p);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        // Skipped particles leave the reserved room partly unused, so indices must come from the
        // vertex count and not from the particle's position in the list.
        if (c.a <= 0 || half.x <= 0 || half.y <= 0) continue;
        const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        // v runs against y: the lower corners take v 1 and the upper ones v 0.
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        int base = static_cast<int>(mesh.vertices.size());
        for (int i = 0; i < 4; ++i)
            mesh.vertices.push_back({centre + (rot != 0 ? Rotate(corners[i], rot) : corners[i]), c, uvs[i]});
        // Two triangles share the diagonal from corner 0 to corner 2.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace mx
