#pragma once
// Turns its node about z at a steady speed on real time, so a busy icon keeps turning
// while the game waits (time scale 0 included).

#include "engine/Component.hpp"

class UISpin : public mx::Component {
public:
    float degrees_per_second = -270;  // clockwise

    void Update() override;
};
