#pragma once
// The idle life of a fish shown as a picture (rewards popup, event and info screens): while
// enabled it loops its two swimming animations, "youdong2" one time in about three and
// "youdong1" otherwise, each to its end. Each turn waits at least a frame, so a skeleton
// missing both cannot spin.

#include <string>

#include "engine/Component.hpp"

namespace mx {
class SkeletalGraphic;
}

class ViewFish : public mx::Component {
public:
    mx::SkeletalGraphic* skeleton_graphic = nullptr;

    // From a cleared track 0, once, to its end; at once without the graphic or the animation.
    mx::Routine PlayAnimation(std::string play_animation);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    mx::Routine AutoRunning();
};
