#pragma once
// Keeps a chest effect on a bone of the chest's skeleton: the effect is a child of the
// skeletal graphic, placed every frame at the bone's position in the graphic's space plus
// its offset (pixels), and removed when its lifetime, counted in frame time, runs out (a
// negative lifetime lasts as long as the chest).

#include <string>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

class TreasureBoxEffect : public mx::Component {
public:
    std::string bone = "liziguge";
    mx::Vec3 offset{0, 0, 0};
    float lifetime = -1;

    void Place();
    void Update() override;
};
