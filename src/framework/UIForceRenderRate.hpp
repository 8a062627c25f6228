#pragma once
// A frame-rate readout: counts frames and, once half a second or more of real time has
// passed, shows "FPS: n" (frames per second rounded up) and starts counting again.

#include "engine/ui/Label.hpp"

class UIForceRenderRate : public mx::Label {
public:
    static constexpr double kWindow = 0.5;  // seconds

    void Update() override;

private:
    int frames_ = 0;
    double elapsed_ = 0;
};
