#pragma once
// A fish picture made for a screen by FishHelper: sized by the fish's view scale and shown
// alive (its idle loop, on a capable device), still (its swimming pose, frozen) or locked
// (that pose as a dark silhouette).

#include <string_view>

#include "engine/Component.hpp"

class ViewFish;
namespace mx {
class SkeletalGraphic;
}

class FishThumnail : public mx::Component {
public:
    static constexpr float color_value = 0.1171875f;  // the locked silhouette's grey

    mx::SkeletalGraphic* skeleton_graphic = nullptr;
    ViewFish* viewFish = nullptr;

    // The picture's uniform scale becomes the fish's view_scale; an unknown id changes nothing.
    void SetFish(std::string_view string_fish);
    // Unlocked: alive on a capable device, else still; locked: still and dark.
    void SetStatus(bool unlock);
    bool Unlocked() const { return unlock_; }
    void PlayAnim();
    void StopAnim();

    void Awake() override;

private:
    bool unlock_ = false;
};
