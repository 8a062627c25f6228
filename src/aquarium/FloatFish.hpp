#pragma once
// A gentle bob for a fish shown on a screen: up 10 units and back every 4 s after each
// pause of `interval` seconds, and a slow breath of its scale. Templates may add it.

#include "engine/Component.hpp"

class FloatFish : public mx::Component {
public:
    // The pause before each bob, from the template (0: none).
    float interval = 0;
    bool start_on_awake = false;

    void StartFloatFish(float interval_seconds);

    void Start() override;

private:
    mx::Routine FloatRunning(float interval_seconds);
};
