#pragma once
// Components that give a renderer or a camera a shader by name (Material):
//   CamRendImage            on a camera: every frame goes to the screen through m_mat
//                           (an "Effects/WaterRipple" material distorts it by its slots)
//   SpriteRendererShader    its sprite renderer gets a material of its own with ShaderName
//   UIParticleSystemShader  its particle renderer's material takes ShaderName (additive)
//   GradientBackground      a vertical gradient behind everything its camera draws: a second
//                           camera one step earlier draws only gradientLayer, where a quad the
//                           size of the view carries topColor above and bottomColor below

#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/ImageEffect.hpp"
#include "framework/WaterRipplePostProcess.hpp"

namespace mx {
class Material;
class Node;
}  // namespace mx

class CamRendImage : public mx::ImageEffect {
public:
    std::shared_ptr<mx::Material> m_mat;
    const mx::Mesh& EffectMesh(int width, int height) override;

private:
    RippleMesh ripple_;
    mx::Mesh empty_;
};

class SpriteRendererShader : public mx::Component {
public:
    std::string ShaderName = "Custom/GradualColor";
    void Start() override;
};

class UIParticleSystemShader : public mx::Component {
public:
    std::string ShaderName = "Mobile/Particles/Additive";
    void Start() override;
};

class GradientBackground : public mx::Component {
public:
    static constexpr const char* kCameraName = "Gradient Cam";
    static constexpr const char* kPlaneName = "Gradient Plane";

    mx::Color topColor{0, 0, 1, 1};
    mx::Color bottomColor{1, 1, 1, 1};
    int gradientLayer = 7;

    void Awake() override;
    // The quad again with the current colours (nothing before it exists).
    void UpdateColor();
    mx::Node* Plane() const { return plane_.Get(); }
    mx::Node* GradientCamera() const { return camera_.Get(); }

private:
    mx::Weak<mx::Node> camera_;
    mx::Weak<mx::Node> plane_;
};
