/*
 * Hands AddCopies four diagonal offsets, the sign combinations of one effect distance.
 */
#include "engine/ui/Outline.hpp"

namespace mx {

void Outline::ModifyMesh(Mesh& mesh) {
    Vec2 d = GetEffectDistance();
    const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(mesh, offsets, 4);
}

}  // namespace mx
