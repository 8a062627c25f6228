/*
 * Steps the angle by a full turn over the count and scales cosine and sine by the distance: count
 * 4 with (3, 2) gives (3, 0), (0, 2), (-3, 0), (0, -2), up to rounding.
 */
#include "engine/ui/CircleOutline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace mx {

void CircleOutline::SetCircleCount(int count) {
    circle_count_ = std::clamp(count, 1, kMaxCopies);
    MarkGraphicDirty();
}

void CircleOutline::ModifyMesh(Mesh& mesh) {
    Vec2 d = GetEffectDistance();
    std::vector<Vec2> offsets(static_cast<std::size_t>(circle_count_));
    for (int i = 0; i < circle_count_; ++i) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(circle_count_);
        offsets[static_cast<std::size_t>(i)] = {d.x * std::cos(a), d.y * std::sin(a)};
    }
    AddCopies(mesh, offsets.data(), circle_count_);
}

}  // namespace mx
