#pragma once
// What a swimming fish plays and how it answers a tap. Idle, it loops its swimming
// animations with the odd burst of speed; a tap (ignored while it reacts) either asks the
// free coins for a drop at the fish while it stops for its tap animation (one tap in five,
// never fish "37"), or makes it dart away trailing bubbles. Each idle turn and each
// reaction waits at least a frame, so a skeleton missing an animation cannot spin.

#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

class MoveFish;
namespace mx {
class SkeletalGraphic;
}

class ClickFish : public mx::Component, public mx::IPointerDownHandler {
public:
    static constexpr std::string_view kSwim = "youdong1";
    static constexpr std::string_view kSwimTwo = "youdong2";
    static constexpr std::string_view kTap = "dianji_fangda";
    static constexpr std::string_view kDartEffect = "quickly_by_fish.prefab";
    // The fish that never gives coins and darts on a single, quicker swim.
    static constexpr std::string_view kSquid = "37";

    MoveFish* move_fish = nullptr;
    mx::SkeletalGraphic* skeleton_graphic = nullptr;
    bool dianji_running = false;
    std::string string_fish;

    void StartClickFish(std::string fish);
    void OnPointerDown(mx::PointerEventData& e) override;

    // The animation on track 0, once, to its end; at once when the skeleton lacks it.
    mx::Routine PlayAnimation(std::string play_animation);
    // The same from a cleared track: no blend from what played before.
    mx::Routine PlayAnimationByClearTrack(std::string play_animation);
    // A burst: the crossing and the animation faster for a while, then normal again.
    mx::Routine QuickenRunning(float running_scale, float animation_scale, float running_time);

private:
    mx::Routine AutoRunning();
    mx::Routine ClickRunning();
    mx::Routine Play(std::string play_animation, bool clear);
};
