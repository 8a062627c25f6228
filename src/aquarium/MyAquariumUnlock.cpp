// MyAquariumHelper's unlock presentation: the popup a level-up opens for a new aquarium,
// the picture's flight into the hub's aquarium button, and the tutorial that leads from
// the first aquarium into the chooser's new item. Nothing here changes what the player
// owns: an aquarium is open by level alone.

#include <memory>
#include <string>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumsScene.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIExtensions.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/TutorialHelper.hpp"

using namespace scenebinding;

namespace {

// Shows a popup for a newly unlocked aquarium and, when it closes, flies the aquarium's picture
// into the hub's button, where it stays in a bubble until the button is pressed. UnlockAquarium
// stores the config and opens the popup; closing that starts InstantiateViewAquariumThumbnail on
// the hub, since the popup is on its way out. FlightHolds keeps the queue and touches blocked for
// the length of the flight. The flight may end in a button tutorial, whose finish action calls
// ChooseNewAquarium, which reads the stored config again.
constexpr std::string_view kPopupImage = "main_canvas/root/aquarium_thumbnail_background/aquarium_background";

// What the flight holds while it runs: the queue, the hub's touches, the live aquarium's
// touches and the picture's holder on the top overlay. Whatever ends the routine early
// (the hub destroyed, its routines stopped) lets all of them go.
struct FlightHolds {
    // The aquarium's name serves as the token; the same string must be used to add and to delete
    // the queue entry.
    std::string stack_token;
    mx::Weak<HomeScene> hub;
    // Returned by the hub when its touches are blocked and needed to unblock them; it stays empty
    // when there was no hub.
    std::string lock;
    // Empty until the routine has created the holder, so a release before that destroys nothing.
    mx::Weak<mx::Node> holder;
    // Makes Release run once and tells the destructor whether the flight ended in an orderly way.
    bool done = false;

    FlightHolds(std::string token, HomeScene* h) : stack_token(std::move(token)), hub(h) {
        MyStackHelper::AppendStack(stack_token);
        if (h) lock = h->AppendGraphicRaycaster();
        MyAquariumHelper::UpdateRaycaster(false);
    }
    // A copy would release the same queue entry and touch lock a second time.
    FlightHolds(const FlightHolds&) = delete;
    FlightHolds& operator=(const FlightHolds&) = delete;

    // Gives back touches first and the queue entry last, so whatever the queue starts next does
    // not meet the flight's own locks.
    void Release() {
        if (done) return;
        done = true;
        HomeScene* h = hub.Get();
        const bool hub_shown = h && !h->IsPendingDestroy();
        // A hub on its way out leaves the aquarium's touches to whatever comes next (a deal
        // turns them off itself).
        if (hub_shown) {
            MyAquariumHelper::UpdateRaycaster(true);
            h->DeleteGraphicRaycaster(lock);
        }
        if (mx::Node* n = holder.Get()) mx::Destroy(n);
        MyStackHelper::DeleteStack(stack_token);
    }
    // Reached with done unset when the coroutine's frame is destroyed at one of its waits; an
    // orderly exit calls Release itself and so logs nothing.
    ~FlightHolds() {
        if (done) return;
        mx::log::Warningf("[Aquarium] the flight of {} into the aquarium button was cut short; its holds are released",
                          stack_token);
        Release();
    }
};

}  // namespace

void MyAquariumHelper::UnlockAquarium(const AquariumConfig& aquarium_config) {
    // Kept for ChooseNewAquarium, which runs much later. The popup works from its own copy, so
    // another unlock during the delay cannot change what it shows.
    current_unlock_aquarium = aquarium_config;
    const AquariumConfig config = aquarium_config;
    MyStackHelper::DelayStack(0.5f, [config] {
        auto* popup = MySceneManager::GetDefault()->Popup<BaseScene>(kUnlockScene, &SceneEffects::ScaleFadeInEffect,
                                                                     {}, {}, 0.8f);
        // The flight is only ever started from the popup's closing paths, so without a popup there
        // is none.
        if (!popup) {
            mx::log::Errorf("[Aquarium] {} cannot be opened; {} opens without it", kUnlockScene,
                            config.string_aquarium);
            MyStackHelper::UpdateStack();
            return;
        }
        MyAudioHelper::PlaySound("unlock_changjing");
        popup->StartRoutine(MyDirtyHelper::ParticleSystemRunning(popup, 0.3f));
        // Passing the scene picks the overload below that finds the popup's picture itself, not
        // the one that takes an image node.
        popup->StartRoutine(UpdateAquariumThumbnail(config.string_aquarium, popup));
        mx::Node* root = popup->node()->Find("main_canvas/root");
        SetText(root, "aquarium_label", config.multi_language());
        mx::Weak<BaseScene> weak(popup);
        const std::string id = config.string_aquarium;
        // The whole panel closes it, but only once the label has grown in.
        auto bind = [weak, id] {
            BaseScene* p = weak.Get();
            // Looked up only when the label has finished, by which time the popup may be gone; p
            // is null then and only the flight is still started.
            mx::Button* button = p ? ButtonAt(p->node(), "main_canvas/root") : nullptr;
            if (!button) {
                mx::log::Errorf("[Aquarium] {} has no close control; it closes by itself", kUnlockScene);
                // Without a button the player could not leave the popup, so it closes here and the
                // flight follows as it would after a press.
                if (p) MySceneManager::GetDefault()->Close(p, &SceneEffects::ScaleFadeOutEffect);
                if (HomeScene* hub = FindHub()) hub->StartRoutine(InstantiateViewAquariumThumbnail(id, hub));
                return;
            }
            UIExtensions::ButtonBanding(button, [weak, id] {
                if (BaseScene* s = weak.Get()) MySceneManager::GetDefault()->Close(s, &SceneEffects::ScaleFadeOutEffect);
                HomeScene* hub = FindHub();
                // The popup has been closed by now; a missing hub costs only the flight.
                if (!hub) {
                    mx::log::Warningf("[Aquarium] no hub for {}'s picture to fly into", id);
                    return;
                }
                hub->StartRoutine(InstantiateViewAquariumThumbnail(id, hub));
            });
        };
        mx::Node* label = root ? root->Find("button_label") : nullptr;
        if (!label) {
            // Waits for the sum of both times, the moment at which the label's sequence would have
            // completed, so the panel becomes closable equally late either way.
            popup->DelayDo(kUnlockCloseDelay + kUnlockLabelSeconds, bind);
            return;
        }
        label->scale = {0, 0, 1};
        mx::Sequence& grow = mx::Tweens::MakeSequence();
        // The label stays at zero scale through the delay and then grows; completing the sequence
        // is what binds the button.
        grow.AppendInterval(kUnlockCloseDelay).Append(mx::DOScale(label, 1.f, kUnlockLabelSeconds));
        grow.SetTarget(mx::NodeTarget(label), mx::NodeAlive(label));
        grow.OnComplete(bind);
    });
}

// Follows the same hide, look, load and look again pattern as the thumbnails elsewhere, but with a
// different bundle loader and an image found by path inside the popup.
mx::Routine MyAquariumHelper::UpdateAquariumThumbnail(std::string string_aquarium, BaseScene* popup) {
    mx::Node* node = popup ? popup->node()->Find(kPopupImage) : nullptr;
    mx::Weak<mx::Image> weak(node ? node->GetComponent<mx::Image>() : nullptr);
    if (!weak) {
        mx::log::Warningf("[Aquarium] {} has no picture", kUnlockScene);
        co_return;
    }
    weak.Get()->enabled = false;
    const std::string bundle = ThumbnailBundle(string_aquarium);
    const std::vector<std::string> in_bundle{bundle};
    auto sprite = LoaderHelper::GetAsset<mx::Sprite>(in_bundle, kThumbnail);
    if (!sprite) {
        {
            mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle);
            co_await load;
        }
        sprite = LoaderHelper::GetAsset<mx::Sprite>(in_bundle, kThumbnail);
    }
    // The popup can be closed while the bundle loads, so the image is fetched again before it is
    // touched.
    mx::Image* image = weak.Get();
    if (!image) co_return;
    if (sprite)
        image->SetSprite(sprite);
    else
        mx::log::Warningf("[Aquarium] {} has no {}", bundle, kThumbnail);
    // A sprite the image already had is shown when the new one is missing; with neither, it stays
    // hidden.
    image->enabled = image->GetSprite() != nullptr;
    co_await mx::NextFrame();
}

mx::Routine MyAquariumHelper::InstantiateViewAquariumThumbnail(std::string string_aquarium, HomeScene* hub) {
    mx::Weak<HomeScene> weak_hub(hub);
    // The hub may vanish during this wait, so the holds are taken only after it has been checked
    // again.
    co_await mx::EndOfFrame();
    if (!weak_hub) co_return;
    // From here on each way out gives the holds back, through Release or through the destructor.
    FlightHolds holds(string_aquarium, weak_hub.Get());
    mx::Weak<mx::Node> button(weak_hub.Get()->node()->Find(kAquariumButtonPath));
    UIEffectHelper* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    auto model = LoaderHelper::GetAsset<mx::Template>(kThumbnailHolder);
    if (!button || !overlay || !overlay->UICanvas || !model) {
        mx::log::Errorf("[Aquarium] no flight for {}: {}", string_aquarium,
                        !button ? "the hub has no aquarium button"
                                : (!model ? std::string(kThumbnailHolder) + ".prefab is missing" : "no overlay"));
        // Released by hand so that the destructor does not also report a flight cut short.
        holds.Release();
        co_return;
    }
    // 3.
    mx::Node* holder = mx::Node::Create(std::string(kThumbnailHolder), overlay->UICanvas->node());
    // Registered as soon as it exists, so an early end also removes the holder from the overlay.
    holds.holder = holder;
    mx::Node* picture = model->Instantiate(holder);
    mx::Weak<mx::Node> weak_picture(picture);
    // Runs beside the flight, which does not wait for it: a bundle that loads slowly lets the
    // picture appear on the way or in the bubble.
    weak_hub.Get()->StartRoutine(UpdateAquariumThumbnail(string_aquarium, picture->Find("aquarium_background")));
    holder->SetWorldPosition({0, 0, 0});
    holder->scale = {0, 0, 1};
    mx::DOScale(holder, 0.4f, 0.3f);
    // Tweens are not awaited here; each wait repeats its tween's duration, so the two numbers must
    // be changed together.
    co_await mx::WaitSeconds(0.3);
    // 4.
    if (mx::Node* h = holds.holder.Get()) mx::DOScale(h, mx::Vec3{0.42f, 0.32f, 1}, 0.2f);
    co_await mx::WaitSeconds(0.2);
    // 5.
    if (mx::Node* h = holds.holder.Get(); h && button) {
        // The holder was placed at the world origin and only scaled since, so the path runs from
        // (0, 0, 0) by way of (-2, 2, 0) to the button, with z kept at 0.
        const mx::Vec3 from = h->WorldPosition();
        const mx::Vec3 to = button.Get()->WorldPosition();
        mx::Weak<mx::Node> weak_h(h);
        mx::PathTween& path = mx::Tweens::Path(
            [weak_h] {
                mx::Node* n = weak_h.Get();
                return n ? n->WorldPosition() : mx::Vec3{};
            },
            [weak_h](const mx::Vec3& v) {
                if (mx::Node* n = weak_h.Get()) n->SetWorldPosition(v);
            },
            {from, from + mx::Vec3{-2, 2, 0}, {to.x, to.y, 0}}, 0.8f, mx::PathType::CatmullRom, 10);
        path.SetEase(mx::Ease::Linear);
        path.SetTarget(mx::NodeTarget(h), mx::NodeAlive(h));
        // Shrinks over the same 0.8 s as the path, so size and position arrive together.
        mx::DOScale(h, 0.2f, 0.8f);
    }
    co_await mx::WaitSeconds(0.8);
    // 6.
    mx::Node* at = button.Get();
    auto bubble_model = LoaderHelper::GetAsset<mx::Template>(kBubble);
    mx::Weak<mx::Node> weak_bubble;
    if (at && bubble_model && weak_picture) {
        mx::Node* bubble = bubble_model->Instantiate(at);
        bubble->position = {0, 85, 0};
        mx::Node* p = weak_picture.Get();
        // The picture moves to the bubble before the holder is destroyed below; left in the
        // holder, it would go with it.
        p->SetParent(bubble, false);
        // The scales multiply: once the bubble settles at 0.7, the picture is at 0.3 x 0.7 = 0.21
        // of its own size.
        p->scale = {0.3f, 0.3f, 1};
        bubble->scale = {0, 0, 1};
        // Overshoots to 0.8, then dips to 0.6 and settles at 0.7 in the steps below.
        mx::DOScale(bubble, 0.8f, 0.3f);
        weak_bubble = bubble;
    } else if (!bubble_model) {
        mx::log::Errorf("[Aquarium] {} is missing; no bubble on the aquarium button", kBubble);
    }
    if (mx::Node* h = holds.holder.Get()) mx::Destroy(h);
    // Without a bubble there is nothing to settle, so these waits are skipped and the holds end
    // sooner.
    if (weak_bubble) {
        co_await mx::WaitSeconds(0.3);
        // 7.
        if (mx::Node* b = weak_bubble.Get()) mx::DOScale(b, 0.6f, 0.1f);
        co_await mx::WaitSeconds(0.1);
        if (mx::Node* b = weak_bubble.Get()) mx::DOScale(b, 0.7f, 0.1f);
        co_await mx::WaitSeconds(0.1);
    }
    // 8.
    if (mx::Node* b = button.Get()) {
        UIExtensions::ButtonBanding(b->GetComponent<mx::Button>(), [weak_bubble] {
            if (mx::Node* bubble = weak_bubble.Get()) mx::Destroy(bubble);
        });
    }
    // Comes before the tutorial, which needs the hub's button to take touches again.
    holds.Release();
    // 9.
    const auto& configs = GetAquariumConfigs();
    // The tutorial is only for a player still in the first configured aquarium, and a list of one
    // has nothing to move on to.
    if (configs.size() < 2 || play_string_aquarium != configs.front().string_aquarium) co_return;
    GameData& data = GameData::Get();
    // Only the second aquarium's unlock, with the flag still unset, goes on. Another aquarium's
    // flight that gets this far sets the flag, so later flights stop here too.
    if (data.join_next_aquarium_tutorial || string_aquarium != kSecondAquarium) {
        if (!data.join_next_aquarium_tutorial) {
            data.join_next_aquarium_tutorial = true;
            GameData::SaveAtEndOfFrame();
        }
        co_return;
    }
    mx::Button* aquarium_button = button ? button.Get()->GetComponent<mx::Button>() : nullptr;
    TutorialInfo info;
    info.tutorial_button = aquarium_button;
    info.tutorial_arrow_angle = 120;
    info.tutorial_arrow_position = {220, 200, 0};
    // Captures nothing: ChooseNewAquarium uses whatever aquarium is stored when the tutorial
    // finishes.
    info.finish_action = [] { ChooseNewAquarium(); };
    TutorialHelper::StartButtonTutorial(info);
}

void MyAquariumHelper::ChooseNewAquarium() {
    // Empty until an aquarium has been unlocked; there is then no item to point at.
    if (!current_unlock_aquarium) return;
    const AquariumConfig config = *current_unlock_aquarium;
    MyStackHelper::DelayStack(1, [config] {
        // Looked up now: the chooser builds its list over its first frames.
        AquariumsScene* chooser = nullptr;
        // The loop does not stop at a match, so with several choosers the last in the scene list
        // is used, unlike FindHub, which returns the first.
        for (BaseScene* scene : MySceneManager::GetDefault()->GetScenes())
            if (auto* s = dynamic_cast<AquariumsScene*>(scene); s && !s->IsPendingDestroy()) chooser = s;
        mx::Node* item = chooser ? chooser->GetAquariumTransfromByName(config) : nullptr;
        mx::Button* button = item ? item->GetComponent<mx::Button>() : nullptr;
        if (!button) {
            mx::log::Infof("[Aquarium] no chooser item for {}; no tutorial there", config.string_aquarium);
            return;
        }
        // No finish action is set, so the chain of tutorials ends with this button.
        TutorialInfo info;
        info.tutorial_button = button;
        TutorialHelper::StartButtonTutorial(info);
    });
}
