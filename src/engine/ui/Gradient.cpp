/*
 * Multiplies a linear blend of two colours into vertices that a graphic has already built. The
 * setters only store a value and mark the node's graphics dirty, so the blend is applied at the
 * next mesh request, over freshly populated vertices. Running it twice over the same vertices
 * would compound the tint.
 */
#include "engine/ui/Gradient.hpp"

#include <algorithm>

namespace mx {

void Gradient::SetDirection(GradientDirection d) {
    direction_ = d;
    MarkGraphicDirty();
}
void Gradient::SetStartColor(const Color& c) {
    start_color_ = c;
    MarkGraphicDirty();
}
void Gradient::SetEndColor(const Color& c) {
    end_color_ = c;
    MarkGraphicDirty();
}

void Gradient::ModifyMesh(Mesh& mesh) {
    if (mesh.vertices.empty()) return;
    const bool vertical = direction_ == GradientDirection::Vertical;
    auto along = [vertical](const UiVertex& v) { return vertical ? v.position.y : v.position.x; };
    float lo = along(mesh.vertices.front()), hi = lo;
    for (const auto& v : mesh.vertices) {
        lo = std::min(lo, along(v));
        hi = std::max(hi, along(v));
    }
    const float span = hi - lo;
    for (auto& v : mesh.vertices) {
        // 0 at the start edge: the top for vertical (y grows upwards), the left for horizontal.
        float t = span > 0 ? (along(v) - lo) / span : 0.f;
        // With y from 0 to 40, a vertex at 30 has t = 0.75, flipped to 0.25: a quarter of the way
        // from start to end.
        if (vertical) t = 1 - t;
        Color g{start_color_.r + (end_color_.r - start_color_.r) * t,
                start_color_.g + (end_color_.g - start_color_.g) * t,
                start_color_.b + (end_color_.b - start_color_.b) * t,
                start_color_.a + (end_color_.a - start_color_.a) * t};
        v.color = {v.color.r * g.r, v.color.g * g.g, v.color.b * g.b, v.color.a * g.a};
    }
}

}  // namespace mx
