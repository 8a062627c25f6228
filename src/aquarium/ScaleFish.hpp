#pragma once
// The depth look of a swimming fish, once a frame: smaller and darker the deeper it swims
// (full size at depth 0, 0.55 of it at depth 10; full brightness to depth 6, half at 10).

#include "engine/Component.hpp"

namespace mx {
class SkeletalGraphic;
}

class ScaleFish : public mx::Component {
public:
    mx::SkeletalGraphic* skeleton_graphic = nullptr;

    // The fish's uniform scale and its art's tint at local depth z.
    static float ScaleAt(float start_scale, float z);
    static float TintAt(float z);

    void StartScaleFish(float start_scale);

private:
    mx::Routine LoopScaleFish(float start_scale);
};
