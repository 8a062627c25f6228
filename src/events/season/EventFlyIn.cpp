/*
 * Flies a labelled template in from the side to a hub button, then makes the button swell and
 * settle. Run delays the popup queue and, if hub and button still exist after the delay, starts
 * Flight as a routine of the hub. Flight keeps its locks as locals until the animation completes
 * or is killed.
 */
#include "events/season/EventFlyIn.hpp"

#include <memory>
#include <utility>

#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Routine.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "events/season/HubLocks.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/UICanvas.hpp"
#include "screens/HomeScene.hpp"
#include "screens/SceneBinding.hpp"

namespace {

mx::Routine Flight(HomeScene* hub, mx::Weak<mx::Node> weak_button, EventFlyIn::Options options) {
    // Declared first, so it is destroyed last and also covers the early co_return.
    const hublocks::QueueOnward onward;
    mx::Node* button = weak_button.Get();
    ::UICanvas* canvas = hub->GetUICanvas();
    auto asset = LoaderHelper::GetAsset<mx::Template>(options.template_name);
    if (!button || !canvas || !asset) {
        if (!asset)
            mx::log::Warningf("[EventFlyIn] no {}; {} arrives without its flight", options.template_name,
                              options.text);
        co_return;
    }
    // Both locks live in the routine across the wait below and are released when it ends.
    const hublocks::TouchesOff hub_lock(hub);
    const hublocks::AquariumTouchesOff aquarium_lock;
    // The button stands where its column puts it now.
    mx::LayoutRebuilder::ForceRebuild(hub->node());
    mx::Node* fly = asset->Instantiate(canvas->node());
    scenebinding::SetText(fly, options.text_path, options.text);
    const float side = static_cast<float>(options.side);
    const mx::Vec3 at = button->WorldPosition();
    // The tweens move in the parent's space, so world points are converted; z is flattened to 0.
    auto local = [fly](mx::Vec3 world) {
        const mx::Vec2 p = fly->Parent()->InverseTransformPoint({world.x, world.y});
        return mx::Vec3{p.x, p.y, 0};
    };
    // With side -1 and a start_distance of 300 it starts 300 units to the left of the button.
    fly->position = local(at + mx::Vec3{side * options.start_distance, 0, 0});
    // Shared, because the tween's callbacks and this routine can outlive one another.
    auto done = std::make_shared<bool>(false);
    mx::Weak<mx::Node> weak_fly(fly);
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.Append(mx::DOLocalMove(fly, local(at + mx::Vec3{side * options.out_distance, 0, 0}),
                             EventFlyIn::kOutSeconds))
        .Append(mx::DOLocalMove(fly, local(at), EventFlyIn::kInSeconds))
        .AppendCallback([weak_fly, sound = options.sound] {
            MyAudioHelper::PlaySound(sound);
            if (mx::Node* f = weak_fly.Get()) mx::Destroy(f);
        })
        .Append(mx::DOScale(button, 1.1f, EventFlyIn::kPunchSeconds))
        .Append(mx::DOScale(button, 1.f, EventFlyIn::kPunchSeconds));
    s.OnComplete([done] { *done = true; });
    // A killed sequence must set the flag too, or the wait would not end and the touches would
    // stay locked.
    s.OnKill([done, weak_fly] {
        *done = true;
        if (mx::Node* f = weak_fly.Get()) mx::Destroy(f);
    });
    const mx::WaitUntil landed([done] { return *done; });
    co_await landed;
}

}  // namespace

// True means the flight is scheduled, not that it was shown; on false nothing was queued.
bool EventFlyIn::Run(HomeScene* hub, mx::Node* button, Options options) {
    if (!hub || !button) return false;
    mx::Weak<HomeScene> weak_hub(hub);
    mx::Weak<mx::Node> weak_button(button);
    MyStackHelper::DelayStack(kHoldSeconds, [weak_hub, weak_button, options = std::move(options)] {
        HomeScene* home = weak_hub.Get();
        if (!home || home->IsPendingDestroy() || !weak_button.Get()) {
            // No Flight starts here, so the delayed queue has to be moved on by hand.
            MyStackHelper::UpdateStack();
            return;
        }
        home->StartRoutine(Flight(home, weak_button, options));
    });
    return true;
}
