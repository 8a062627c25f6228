/*
 * Sends one fish through the tank and then removes it. StartMove and StartJoin store the config
 * and start a routine, and that routine calls Begin to pick a side, measure the swim area and turn
 * the art before it places the node. The last tween of either routine is kept in running_tweener,
 * which Pause, Resume and UpdateTimeScale act on. When that tween completes, Leave destroys the
 * node and runs the callback.
 */
#include "aquarium/MoveFish.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"

namespace {

constexpr std::string_view kSplash = "effect_by_fish.prefab";
constexpr std::string_view kSplashSound = "fish_ru_water";

// A turn in (-180, 180]: the path's tilt, whichever way round atan2 gave it.
float Wrapped(float degrees) {
    // fmod keeps the sign, so the value is now between -360 and 360 and one correction is enough:
    // 270 becomes -90, -190 becomes 170, and -180 becomes 180.
    degrees = std::fmod(degrees, 360.f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}

}  // namespace

float MoveFish::CrossingSeconds(float z, float speed_duration) {
    // Depths outside 0 to 10 count as the nearer end. At z 5 and speed 2 the crossing takes 16 *
    // (0.6 + 0.4 * 0.5) / 2 = 6.4 seconds.
    const float depth = std::clamp(z / 10.f, 0.f, 1.f);
    const float speed = speed_duration > 0 ? speed_duration : 1.f;
    return running_duration * (0.6f + 0.4f * depth) / speed;
}

float MoveFish::Speed() {
    if (fish_config.speed_duration > 0) return fish_config.speed_duration;
    // A speed of 0 would never end the crossing.
    if (!speed_warned_) {
        speed_warned_ = true;
        mx::log::Warningf("[Aquarium] fish {} has speed {}; it swims at speed 1", fish_config.string_fish,
                          fish_config.speed_duration);
    }
    return 1.f;
}

void MoveFish::Begin(const FishConfig& config) {
    fish_config = config;
    screen_width_size = node()->RectSize().x + 540;
    right_running = mx::Random::Range(0, 100) % 2 == 0;
    skeleton_graphic = node()->GetComponentInChildren<mx::SkeletalGraphic>(true);
    if (skeleton_graphic) {
        mx::Node* art = skeleton_graphic->node();
        // The sign is dropped first, so a second Begin on the same art sets the direction afresh
        // instead of flipping it back.
        const float sx = std::abs(art->scale.x);
        art->scale.x = right_running ? -sx : sx;
        skeleton_graphic->time_scale = fish_config.animation_scale;
    }
}

void MoveFish::StartMove(const FishConfig& config, DepthFishConfigPtr depth_fish_config,
                         std::function<void()> callback) {
    depth_config = std::move(depth_fish_config);
    // The band is copied and handed to the routine by value, so the routine does not read the
    // depth entry after its waits.
    const AquariumDepthConfig band =
        depth_config && depth_config->depth_config ? *depth_config->depth_config : kDefaultBand;
    // Stored before the routine starts, because the routine reads the member and not the caller's
    // reference.
    fish_config = config;
    StartRoutine(StartMoveRunning(band, std::move(callback)));
}

void MoveFish::StartJoin(const FishConfig& config, DepthFishConfigPtr depth_fish_config,
                         std::function<void()> callback) {
    depth_config = std::move(depth_fish_config);
    fish_config = config;
    StartRoutine(StartJoinRunning(std::move(callback)));
}

void MoveFish::Leave(std::function<void()> callback) {
    // The callback is a by-value parameter, so it can still be run after the node has been given
    // up for destruction.
    mx::Destroy(node());
    if (callback) callback();
}

mx::Routine MoveFish::StartMoveRunning(AquariumDepthConfig band, std::function<void()> callback) {
    Begin(fish_config);
    const float w = screen_width_size;
    random_position_z = mx::Random::Range(band.start_position_z, band.limit_position_z);
    node()->position = {right_running ? w : -w,
                        mx::Random::Range(band.start_position_y, band.limit_position_y), random_position_z};
    co_await mx::EndOfFrame();

    const mx::Vec3 end{right_running ? -w : w,
                       mx::Random::Range(band.start_position_y, band.limit_position_y), random_position_z};
    const float lift = static_cast<float>(mx::Random::Range(-100, 100));
    // Read back after the wait, so the curve is built from where the node stands now.
    const mx::Vec3 p = node()->position;
    // The midpoint is raised or lowered to bend the path: from y 100 to y 300 with a lift of -50
    // it passes y 150.
    const mx::Vec3 middle{(p.x + end.x) / 2, (p.y + end.y) / 2 + lift, (p.z + end.z) / 2};
    const float seconds = CrossingSeconds(random_position_z, Speed());
    mx::Weak<mx::Node> weak(node());
    mx::PathTween& path = mx::DOLocalPath(node(), {middle, end}, seconds, mx::PathType::CatmullRom, 10);
    path.SetEase(mx::Ease::Linear);
    // The forward direction matches the mirrored art, so a level swim to either side needs no
    // tilt.
    path.SetLookAhead(0.1f, {right_running ? -1.f : 1.f, 0, 0}, [weak](float z) {
        if (mx::Node* n = weak.Get()) n->rotation_z = Wrapped(z);
    });
    path.OnComplete([this, weak, callback] {
        // The weak handle is tested before this is used, since the component goes with its node.
        if (weak.Get()) Leave(callback);
    });
    running_tweener = path;
}

mx::Routine MoveFish::StartJoinRunning(std::function<void()> callback) {
    Begin(fish_config);
    const float w = screen_width_size;
    // The landing point is on the side of entry: with w at 648 and right_running set, x is 194.4.
    random_position_x = right_running ? 0.3f * w : -0.3f * w;
    node()->rotation_z = right_running ? 80.f : -80.f;
    if (auto splash = LoaderHelper::GetAsset<mx::Template>(kSplash)) {
        // A child of the fish, so it moves with the fish and is destroyed with it.
        mx::Node* effect = splash->Instantiate(node());
        effect->position = {right_running ? -100.f : 100.f, 0, 0};
    } else {
        mx::log::Warningf("[Aquarium] {} is missing; the fish drops in without a splash", kSplash);
    }
    MyAudioHelper::PlaySound(std::string(kSplashSound));
    random_position_z = mx::Random::Range(0.f, 5.f);
    node()->position = {right_running ? 0.4f * w : -0.4f * w, screen_height_size, random_position_z};
    mx::DOLocalMove(node(), {random_position_x, -250, random_position_z}, 1.5f);

    // The turn starts at 0.5 s and lasts 1 s, so it ends together with the 1.5 s drop.
    co_await mx::WaitSeconds(0.5);
    mx::DORotateZ(node(), 0, 1).SetEase(mx::Ease::Linear);

    co_await mx::WaitSeconds(0.5);
    // The drop still runs for half a second; this one moves x alone, and wins on it.
    const float end_x = right_running ? -w : w;
    // The swim covers only part of the full width 2 * w, and takes that part of the time to keep
    // the crossing's pace. From 0.3 * w to -w it is 1.3 / 2 = 0.65, so 6.24 s at depth 0 and speed
    // 1.
    const float share = std::clamp(std::abs(end_x - random_position_x) / (2 * w), 0.f, 1.f);
    mx::Weak<mx::Node> weak(node());
    auto& swim = mx::DOLocalMoveX(node(), end_x, CrossingSeconds(random_position_z, Speed()) * share);
    swim.SetEase(mx::Ease::Linear);
    swim.OnComplete([this, weak, callback] {
        if (weak.Get()) Leave(callback);
    });
    // The handle is set only here, so the drop and the turn are not reached by Pause or
    // UpdateTimeScale.
    running_tweener = swim;
    co_await mx::EndOfFrame();
}

void MoveFish::Pause() {
    running_tweener.Pause();
}

void MoveFish::Resume() {
    running_tweener.Play();
}

void MoveFish::UpdateTimeScale(float running_scale, float animation_scale) {
    running_tweener.SetTimeScale(running_scale);
    // Computed from the configured scale each time, so repeated calls do not pile up: 0.8 with a
    // factor of 2 gives 1.6, and a later factor of 1 gives 0.8 again.
    if (skeleton_graphic) skeleton_graphic->time_scale = fish_config.animation_scale * animation_scale;
}
