/*
 * Prepares materials, cameras and meshes for effects that the engine then draws. The sprite and
 * particle components look for a renderer on their own node at start and only log a warning when
 * there is none. GradientBackground builds a second camera and a quad beside its own camera, tied
 * together by one layer bit, and later colour changes reach that quad through UpdateColor.
 */
#include "framework/ShaderEffects.hpp"

#include <algorithm>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/SpriteRenderer.hpp"

namespace {

// The gradient's quad: a renderer of the world, in world units about its node, drawn by
// whichever camera sees its layer.
class GradientQuad final : public mx::Graphic {
public:
    mx::Vec2 half{5.4f, 9.6f};
    mx::Color top, bottom;

    bool HitTest(mx::Vec2) const override { return false; }
    bool IsWorldRenderer() const override { return true; }
    int SortingOrder() const override { return -32768; }

protected:
    // The gradient needs no texture: the upper corners carry one colour, the lower ones the other,
    // and interpolation across the triangles blends them.
    void OnPopulateMesh(mx::Mesh& mesh) override {
        // Corners top-left, top-right, bottom-left, bottom-right; triangles (0, 1, 2), (1, 3, 2).
        mesh.vertices.push_back({{-half.x, half.y}, top, {0, 0}});
        mesh.vertices.push_back({{half.x, half.y}, top, {1, 0}});
        mesh.vertices.push_back({{-half.x, -half.y}, bottom, {0, 1}});
        mesh.vertices.push_back({{half.x, -half.y}, bottom, {1, 1}});
        mesh.indices.insert(mesh.indices.end(), {0, 1, 2, 1, 3, 2});
    }
};

}  // namespace

// The material is tested on every call, so a change of m_mat counts from the next one. The result
// refers to data held by this component and must not outlive it.
const mx::Mesh& CamRendImage::EffectMesh(int width, int height) {
    if (!m_mat || m_mat->Kind() != mx::ShaderKind::WaterRipple) return empty_;
    return ripple_.Update(*m_mat, width, height);
}

void SpriteRendererShader::Start() {
    auto* renderer = GetComponent<mx::SpriteRenderer>();
    if (!renderer) {
        mx::log::Warningf("[UI] {}: no sprite renderer for the shader {}", node()->Path(), ShaderName);
        return;
    }
    renderer->material = std::make_shared<mx::Material>(ShaderName);
}

void UIParticleSystemShader::Start() {
    auto* renderer = GetComponent<mx::ParticleSystemRenderer>();
    if (!renderer) {
        mx::log::Warningf("[UI] {}: no particle renderer for the shader {}", node()->Path(), ShaderName);
        return;
    }
    // A material already present is changed in place, so anything else sharing it gets the new
    // shader too.
    if (!renderer->material) renderer->material = std::make_shared<mx::Material>();
    renderer->material->SetShader(ShaderName);
}

void GradientBackground::Awake() {
    // The layer becomes a shift count for a 32-bit mask below, where 32 or more would be
    // undefined. Layer 7 gives the bit 0x80.
    gradientLayer = std::clamp(gradientLayer, 0, 31);
    auto* camera = GetComponent<mx::Camera>();
    if (!camera) {
        mx::log::Error("Must attach GradientBackground script to the camera");
        return;
    }
    const std::uint32_t bit = 1u << static_cast<unsigned>(gradientLayer);
    // Clearing colour here would wipe out the gradient, which has been drawn by then. Taking the
    // bit out of the mask keeps this camera from drawing the quad itself.
    camera->clear_flags = mx::CameraClearFlags::DepthOnly;
    camera->culling_mask &= ~bit;
    mx::Node* parent = node()->Parent();

    // Both new nodes are siblings of this one, not children, so position and persistence are
    // copied once and later moves of this node alone don't reach them.
    mx::Node* cam_node = mx::Node::Create(kCameraName, parent);
    cam_node->persistent = node()->persistent;
    cam_node->position = node()->position;
    auto* gradient_cam = cam_node->AddComponent<mx::Camera>();
    gradient_cam->depth = camera->depth - 1;
    gradient_cam->culling_mask = bit;
    gradient_cam->orthographic_size = camera->orthographic_size;
    camera_ = cam_node;

    mx::Node* plane = mx::Node::Create(kPlaneName, parent);
    plane->persistent = node()->persistent;
    plane->layer = gradientLayer;
    plane->position = {node()->position.x, node()->position.y, 1};
    // An orthographic view: the quad covers what the camera sees, whatever its size.
    auto* quad = plane->AddComponent<GradientQuad>();
    // Orthographic size is half the view's height. At a 1080 by 1920 reference, a size of 9.6
    // gives a half width of 9.6 * 1080 / 1920 = 5.4.
    const float half_h = camera->orthographic_size;
    quad->half = {half_h * static_cast<float>(mx::App::kReferenceWidth) / mx::App::kReferenceHeight, half_h};
    quad->material = std::make_shared<mx::Material>(mx::Material::kBasicColor);
    plane_ = plane;
    // Must follow the assignment of plane_, or UpdateColor returns early and the quad never
    // receives the colours.
    UpdateColor();
}

void GradientBackground::UpdateColor() {
    mx::Node* plane = plane_.Get();
    if (!plane) return;
    if (auto* quad = plane->GetComponent<GradientQuad>()) {
        quad->top = topColor;
        quad->bottom = bottomColor;
        // The colours are stored in the vertices, so new ones show only after the mesh is rebuilt.
        quad->SetVerticesDirty();
    }
}
