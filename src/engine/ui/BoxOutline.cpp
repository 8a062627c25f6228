/*
 * Hands AddCopies eight offsets going round the box: distance (3, 2) gives (3, 2), (0, 2), (-3, 2)
 * and so on to (3, 0).
 */
#include "engine/ui/BoxOutline.hpp"

namespace mx {

void BoxOutline::ModifyMesh(Mesh& mesh) {
    Vec2 d = GetEffectDistance();
    const Vec2 offsets[8] = {{d.x, d.y},   {0, d.y},  {-d.x, d.y}, {-d.x, 0},
                             {-d.x, -d.y}, {0, -d.y}, {d.x, -d.y}, {d.x, 0}};
    AddCopies(mesh, offsets, 8);
}

}  // namespace mx
