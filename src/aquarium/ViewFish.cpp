/*
 * Plays randomly chosen swimming animations one after another for as long as the fish is enabled;
 * disabling stops the loop and enabling starts a new one.
 */
#include "aquarium/ViewFish.hpp"

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "framework/MathHelper.hpp"

void ViewFish::Awake() {
    skeleton_graphic = node()->GetComponentInChildren<mx::SkeletalGraphic>(true);
}

void ViewFish::OnEnable() {
    // Keeps a second loop from running beside an earlier one.
    StopAllRoutines();
    StartRoutine(AutoRunning());
}

void ViewFish::OnDisable() {
    StopAllRoutines();
}

mx::Routine ViewFish::PlayAnimation(std::string play_animation) {
    if (!skeleton_graphic || !skeleton_graphic->Data() || !skeleton_graphic->HasAnimation(play_animation))
        co_return;
    skeleton_graphic->ClearTrack(0);
    // Played without looping, so the wait below has an end.
    const auto entry = skeleton_graphic->SetAnimation(0, play_animation, false);
    const mx::WaitUntil done = skeleton_graphic->WaitForComplete(entry);
    co_await done;
}

mx::Routine ViewFish::AutoRunning() {
    for (;;) {
        const std::int64_t frame = mx::Time::FrameCount();
        {
            // Made before the wait: temporaries inside a co_await expression are unsafe here (GCC 12).
            mx::Routine play = PlayAnimation(MathHelper::Random({20, 50}) == 0 ? "youdong2" : "youdong1");
            co_await play;
        }
        // An unchanged frame count means that nothing was played or awaited.
        if (mx::Time::FrameCount() == frame) co_await mx::NextFrame();
    }
}
