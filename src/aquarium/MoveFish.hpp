#pragma once
// A swimming fish's one trip through the live aquarium: a crossing of its depth band, or the
// drop-in of a fish just placed in the tank (it falls in from above the aquarium with a
// splash, rights itself and swims out sideways). At the far side the fish object destroys
// itself and the callback runs. Positions are the aquarium background's local coordinates
// (reference pixels, y up, z the depth: larger is farther); times are game seconds.
//
// The art faces right; a fish crossing to the left is mirrored through its skeleton's x
// scale and tilts along its path about z, head first (never upside down).

#include <functional>
#include <memory>

#include "aquarium/AquariumDepthConfig.hpp"
#include "aquarium/DepthFishConfig.hpp"
#include "aquarium/FishConfig.hpp"
#include "engine/Component.hpp"
#include "engine/tween/TweenHandle.hpp"

namespace mx {
class SkeletalGraphic;
}

class MoveFish : public mx::Component {
public:
    static constexpr float running_duration = 16;      // a crossing of speed 1 at depth 10
    static constexpr float screen_height_size = 1920;  // a drop-in starts this high
    // A band for a fish that has none (an empty depth table).
    static constexpr AquariumDepthConfig kDefaultBand{0, 5, -400, 400};

    // Half-width of the swim area: the fish's rect width + 540 from each movement's start.
    float screen_width_size = 648;
    mx::SkeletalGraphic* skeleton_graphic = nullptr;
    mx::TweenHandle running_tweener;
    FishConfig fish_config;
    DepthFishConfigPtr depth_config;

    // Of the movement under way.
    bool right_running = false;  // enters on the right, swims to the left
    float random_position_z = 0;
    float random_position_x = 0;  // a drop-in's landing x

    // Seconds of one crossing at depth z: 9.6 near, 16 at depth 10 and beyond, divided by
    // the speed (a speed of 0 or less counts as 1).
    static float CrossingSeconds(float z, float speed_duration);

    // The crossing of the entry's band (a default band without one).
    void StartMove(const FishConfig& config, DepthFishConfigPtr depth_fish_config,
                   std::function<void()> callback);
    // The drop-in; the band is not used.
    void StartJoin(const FishConfig& config, DepthFishConfigPtr depth_fish_config,
                   std::function<void()> callback);

    // The crossing tween stops and starts where it is; before it exists nothing happens.
    void Pause();
    void Resume();
    // The crossing's speed factor and the animation's factor over the fish's own.
    void UpdateTimeScale(float running_scale, float animation_scale);

private:
    mx::Routine StartMoveRunning(AquariumDepthConfig band, std::function<void()> callback);
    mx::Routine StartJoinRunning(std::function<void()> callback);
    void Begin(const FishConfig& config);
    float Speed();
    void Leave(std::function<void()> callback);

    bool speed_warned_ = false;
};
