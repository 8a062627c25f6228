#pragma once
// A drop shadow: a copy of the graphic's mesh in effect_color, moved by effect_distance
// (reference pixels, y up) and drawn beneath it. Its alpha multiplies the graphic's.

#include "engine/ui/Graphic.hpp"

namespace mx {

class Shadow : public MeshModifier {
public:
    const Color& GetEffectColor() const { return effect_color_; }
    void SetEffectColor(const Color& c);
    Vec2 GetEffectDistance() const { return effect_distance_; }
    void SetEffectDistance(Vec2 d);

    void ModifyMesh(Mesh& mesh) override;

protected:
    // Appends shifted copies of the first `count` vertices and their triangles, under the originals.
    void AddCopies(Mesh& mesh, const Vec2* offsets, int copies) const;

private:
    Color effect_color_{0, 0, 0, 0.5f};
    Vec2 effect_distance_{1, -1};
};

}  // namespace mx
