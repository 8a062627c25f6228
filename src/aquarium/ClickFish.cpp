/*
 * Runs a fish's animation as one routine at a time on track 0: an endless idle loop, or a reaction
 * that replaces it and starts a new idle loop when done. A tap stops the running routine before
 * starting its own, so the two do not compete for the track or the time scale. StartClickFish has
 * to run first, as it looks up the skeleton and the movement component the rest works with; either
 * may be absent and its steps are then skipped.
 */
#include "aquarium/ClickFish.hpp"

#include <algorithm>
#include <utility>

#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MoveFish.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MathHelper.hpp"

void ClickFish::StartClickFish(std::string fish) {
    string_fish = std::move(fish);
    skeleton_graphic = node()->GetComponentInChildren<mx::SkeletalGraphic>(true);
    move_fish = GetComponent<MoveFish>();
    StartRoutine(AutoRunning());
}

void ClickFish::OnPointerDown(mx::PointerEventData&) {
    // Set only during the reaction proper, not during the swim that ends it, so a tap in that last
    // swim starts a new reaction.
    if (dianji_running) return;
    StopAllRoutines();
    // A tap cutting an idle burst short would otherwise leave the fish racing.
    if (move_fish) move_fish->UpdateTimeScale(1, 1);
    StartRoutine(ClickRunning());
}

mx::Routine ClickFish::Play(std::string play_animation, bool clear) {
    // Returns without waiting when there is nothing to play, which is why the callers compare
    // frame counts.
    if (!skeleton_graphic || !skeleton_graphic->HasAnimation(play_animation)) co_return;
    if (clear) skeleton_graphic->ClearTrack(0);
    const auto entry = skeleton_graphic->SetAnimation(0, play_animation, false);
    const mx::WaitUntil done = skeleton_graphic->WaitForComplete(entry);
    co_await done;
}

mx::Routine ClickFish::PlayAnimation(std::string play_animation) {
    mx::Routine play = Play(std::move(play_animation), false);
    co_await play;
}

mx::Routine ClickFish::PlayAnimationByClearTrack(std::string play_animation) {
    mx::Routine play = Play(std::move(play_animation), true);
    co_await play;
}

// One random factor scales speed, animation and duration together, so a faster burst also lasts
// longer. A dart (6, 7, 0.5 s) with factor 0.9 gives speed 5.4, animation 6.3 and 0.45 s.
mx::Routine ClickFish::QuickenRunning(float running_scale, float animation_scale, float running_time) {
    bool loop = true;
    if (string_fish == kSquid) {
        animation_scale = 2;
        loop = false;
    }
    const float f = mx::Random::Range(0.9f, 1.1f);
    // The lower limit of 1 keeps a burst from playing slower than normal: 1 times 0.9 would be 0.9
    // and becomes 1.
    animation_scale = std::max(f * animation_scale, 1.f);
    running_scale *= f;
    running_time *= f;
    if (skeleton_graphic) skeleton_graphic->SetAnimation(0, kSwim, loop);
    if (move_fish) move_fish->UpdateTimeScale(running_scale, animation_scale);
    co_await mx::WaitSeconds(running_time);
    if (move_fish) move_fish->UpdateTimeScale(1, 1);
}

mx::Routine ClickFish::AutoRunning() {
    for (;;) {
        const std::int64_t frame = mx::Time::FrameCount();
        // The weights follow the order of the branches: a burst at 5, the second swim at 20 and
        // the plain swim at 75.
        const int pick = MathHelper::Random({5, 20, 75});
        if (pick == 0) {
            {
                mx::Routine step = QuickenRunning(2, 2, 0.8f);
                co_await step;
            }
            {
                mx::Routine step = PlayAnimation(std::string(kSwim));
                co_await step;
            }
        } else if (pick == 1) {
            // Fish "37" and a fish without an id keep to the first swim.
            const bool plain = string_fish == kSquid || string_fish.empty();
            {
                mx::Routine step = PlayAnimationByClearTrack(std::string(plain ? kSwim : kSwimTwo));
                co_await step;
            }
        } else {
            {
                mx::Routine step = PlayAnimationByClearTrack(std::string(kSwim));
                co_await step;
            }
        }
        // A missing animation ends its turn at once: the next pick waits for a frame.
        if (mx::Time::FrameCount() == frame) co_await mx::NextFrame();
    }
}

mx::Routine ClickFish::ClickRunning() {
    const std::int64_t frame = mx::Time::FrameCount();
    if (mx::Random::Range(0, 100) < 20 && string_fish != kSquid) {
        // The free coins decide whether this tap pays; the fish stops for its tap either way.
        mx::Vec3 at = node()->WorldPosition();
        at.y -= 1;
        FreeCoinsHelper::TriggerAppendCoinsWithClick(at);
        // Has to be set before the pause: while it is set, taps return early and cannot stop this
        // routine between Pause and Resume, which would leave the fish standing still.
        dianji_running = true;
        if (move_fish) move_fish->Pause();
        {
            mx::Routine step = PlayAnimation(std::string(kTap));
            co_await step;
        }
        if (move_fish) move_fish->Resume();
        dianji_running = false;
        {
            mx::Routine step = PlayAnimation(std::string(kSwim));
            co_await step;
        }
    } else {
        if (auto effect = LoaderHelper::GetAsset<mx::Template>(kDartEffect)) {
            mx::Node* trail = effect->Instantiate(node());
            // A negative x scale means the skeleton is mirrored, so the trail's offset changes
            // sign with it, from 80 to -80.
            const bool mirrored = skeleton_graphic && skeleton_graphic->node()->scale.x < 0;
            trail->position = {mirrored ? -80.f : 80.f, 0, 0};
        } else {
            mx::log::Warningf("[Aquarium] {} is missing; the fish darts without bubbles", kDartEffect);
        }
        dianji_running = true;
        if (skeleton_graphic) skeleton_graphic->ClearTrack(0);
        {
            mx::Routine step = QuickenRunning(6, 7, 0.5f);
            co_await step;
        }
        // Cleared once the burst has put the speed back to normal, so the next tap can cut the
        // closing swim short.
        dianji_running = false;
        {
            mx::Routine step = PlayAnimation(std::string(kSwim));
            co_await step;
        }
    }
    if (mx::Time::FrameCount() == frame) co_await mx::NextFrame();
    // The tap stopped the idle routine for good, so a new one is started here; without it the fish
    // would stay idle after its first reaction.
    StartRoutine(AutoRunning());
}
