/*
 * Holds what a material is drawn with: a shader name, the kind it maps to, and named float and
 * vector values. Setting a value replaces the one of that name or appends it; reading an absent
 * one gives the caller's fallback. The two lists are separate, so one name can have a value in
 * both.
 */
#include "engine/render/Material.hpp"

#include <algorithm>
#include <set>

#include "engine/Log.hpp"

namespace mx {
namespace {

// Searches from the front, and serves const and non-const lists alike, so getters and setters
// share it.
template <class List>
auto FindIn(List& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [name](const auto& p) { return p.first == name; });
}

}  // namespace

Material::Material(std::string_view shader) {
    SetShader(shader);
}

ShaderKind Material::KindOf(std::string_view shader) {
    if (shader == kWaterRipple) return ShaderKind::WaterRipple;
    if (shader == kWave) return ShaderKind::Wave;
    // Two names share one kind; the name itself stays in shader_.
    if (shader == kBasicColor || shader == kGradualColor) return ShaderKind::VertexColor;
    if (shader == kMobileAdditive) return ShaderKind::Additive;
    return ShaderKind::Unknown;
}

void Material::SetShader(std::string_view shader) {
    shader_ = std::string(shader);
    kind_ = KindOf(shader);
    if (kind_ != ShaderKind::Unknown || shader.empty()) return;
    // Shared by all materials, so an unknown name is reported once however many use it.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(shader_).second)
        log::Warningf("[Render] no shader \"{}\" here; what uses it is drawn without it", shader_);
}

void Material::SetFloat(std::string_view name, float value) {
    if (auto it = FindIn(floats_, name); it != floats_.end())
        it->second = value;
    else
        floats_.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = FindIn(floats_, name);
    return it != floats_.end() ? it->second : fallback;
}

void Material::SetVector(std::string_view name, Vec4 value) {
    if (auto it = FindIn(vectors_, name); it != vectors_.end())
        it->second = value;
    else
        vectors_.emplace_back(std::string(name), value);
}

Vec4 Material::GetVector(std::string_view name, Vec4 fallback) const {
    auto it = FindIn(vectors_, name);
    return it != vectors_.end() ? it->second : fallback;
}

bool Material::HasProperty(std::string_view name) const {
    return FindIn(floats_, name) != floats_.end() || FindIn(vectors_, name) != vectors_.end();
}

}  // namespace mx
