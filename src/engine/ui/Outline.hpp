#pragma once
// An outline: four shadows at (±x, ±y) of effect_distance around the graphic.

#include "engine/ui/Shadow.hpp"

namespace mx {

class Outline final : public Shadow {
public:
    void ModifyMesh(Mesh& mesh) override;
};

}  // namespace mx
