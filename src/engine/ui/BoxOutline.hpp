#pragma once
// A thick outline: eight shadows around the graphic, at the corners and edge midpoints of
// the box effect_distance spans (reference pixels), so straight edges are covered too.

#include "engine/ui/Shadow.hpp"

namespace mx {

class BoxOutline final : public Shadow {
public:
    void ModifyMesh(Mesh& mesh) override;
};

}  // namespace mx
