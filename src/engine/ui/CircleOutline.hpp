#pragma once
// A round outline: circle_count shadows evenly spaced on the ellipse with radii
// effect_distance (reference pixels), the first to the right. Counts are kept to 1..64,
// since every copy repeats the whole mesh.

#include "engine/ui/Shadow.hpp"

namespace mx {

class CircleOutline final : public Shadow {
public:
    static constexpr int kMaxCopies = 64;

    int GetCircleCount() const { return circle_count_; }
    void SetCircleCount(int count);

    void ModifyMesh(Mesh& mesh) override;

private:
    int circle_count_ = 16;
};

}  // namespace mx
