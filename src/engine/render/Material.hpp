#pragma once
// What a drawn thing is drawn with beyond its mesh: a shader named as templates name it, and
// named float and 4-vector properties the shader reads. There are no programmable shaders
// here; the renderer knows a few by name and draws each its own way:
//   "Effects/WaterRipple"        a camera image effect's ring distortion (read by its effect)
//   "Effects/Wave"               a graphic lightened within _Radius of _Point (screen pixels
//                                from the top-left), by white at alpha 0.35 x (1 - _Color.g)
//   "Basic Color", "Custom/GradualColor"   vertex colours, as drawn anyway
//   "Mobile/Particles/Additive"  added onto what lies below
// Any other name draws as if there were no material, with one warning per name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mx {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

enum class ShaderKind { Unknown, WaterRipple, Wave, VertexColor, Additive };

class Material {
public:
    static constexpr std::string_view kWaterRipple = "Effects/WaterRipple";
    static constexpr std::string_view kWave = "Effects/Wave";
    static constexpr std::string_view kBasicColor = "Basic Color";
    static constexpr std::string_view kGradualColor = "Custom/GradualColor";
    static constexpr std::string_view kMobileAdditive = "Mobile/Particles/Additive";

    explicit Material(std::string_view shader = {});

    const std::string& ShaderName() const { return shader_; }
    ShaderKind Kind() const { return kind_; }
    // Warns once per unknown name (an empty name is no shader and says nothing).
    void SetShader(std::string_view shader);
    static ShaderKind KindOf(std::string_view shader);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;
    void SetVector(std::string_view name, Vec4 value);
    Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const;
    bool HasProperty(std::string_view name) const;

private:
    std::string shader_;
    ShaderKind kind_ = ShaderKind::Unknown;
    // A handful of properties each: a flat list beats a map.
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Vec4>> vectors_;
};

}  // namespace mx
