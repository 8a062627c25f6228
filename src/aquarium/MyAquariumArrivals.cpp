// MyAquariumHelper's arrivals: every fish the player receives (counted, saved, placed,
// and its swim-in or its flight into the collection book queued on the hub), and the
// level-up's decoration box flying into its slot or into the collection book.

#include <algorithm>
#include <climits>
#include <memory>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Template.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "events/Placeholder.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"

namespace {

constexpr std::string_view kTable = "normal_regions";

mx::Node* BookButton(HomeScene* hub) {
    return hub && hub->fish_button ? hub->fish_button->node() : nullptr;
}

// A move in world space, followed while the node lives.
mx::Tweener<mx::Vec3>& WorldMove(mx::Node* node, mx::Vec3 end, float duration) {
    mx::Weak<mx::Node> weak(node);
    auto& t = mx::Tweens::To<mx::Vec3>(
        [weak] {
            mx::Node* n = weak.Get();
            return n ? n->WorldPosition() : mx::Vec3{};
        },
        [weak](const mx::Vec3& v) {
            if (mx::Node* n = weak.Get()) n->SetWorldPosition(v);
        },
        end, duration);
    t.SetTarget(mx::NodeTarget(node), mx::NodeAlive(node));
    return t;
}

// The copy has reached the collection book: the button shakes, and the tip says why.
void ArriveInBox(mx::Node* button) {
    MyAudioHelper::PlaySound("fish_fly_to_box");
    if (!button) return;
    TransformExtension::DOShakeRotateZ(button, 10, 4, 1);
    MyDirtyHelper::CreateMessage(button, LocalizationHelper::GetText(kTable, "message_aquarium_full"), {0, 50, 0},
                                 MyAquariumHelper::kFullTip);
}

// The level-up's box: up to 1.2, then into the destination while it shrinks away.
void FlyBox(mx::Node* box, mx::Vec3 destination) {
    mx::Sequence& flight = mx::Tweens::MakeSequence();
    flight.Append(mx::DOScale(box, 1.2f, 0.2f));
    flight.Append(WorldMove(box, destination, 0.5f));
    flight.Join(mx::DOScale(box, 0.f, 0.4f));
    mx::Weak<mx::Node> weak(box);
    flight.OnComplete([weak] {
        if (mx::Node* b = weak.Get()) mx::Destroy(b);
    });
    flight.SetTarget(mx::NodeTarget(box), mx::NodeAlive(box));
}

}  // namespace

// --- receiving fish ---

void MyAquariumHelper::BuyFishes(const std::vector<std::string>& string_fishes) {
    const std::vector<std::string> fishes = string_fishes;  // read during the call only
    for (const std::string& fish : fishes) BuyFish(fish);
    // Every copy is the player's at once: a process killed before the next pause keeps it.
    if (!fishes.empty()) GameData::SaveAtEndOfFrame();
}

void MyAquariumHelper::BuyFish(std::string_view string_fish) {
    AppendFish(string_fish);
}

void MyAquariumHelper::AppendFish(std::string_view string_fish) {
    if (string_fish.empty()) return;
    const FishConfig* config = GetFishConfig(string_fish);
    if (config == nullptr) {
        // Nothing to count it by or show it with; the other fish of the gift still come.
        mx::log::Warningf("[Aquarium] fish {} is not in the fish table; it is skipped", string_fish);
        return;
    }
    std::string aquarium = play_string_aquarium;
    if (config->isSpecial) {
        // Special fish are owned across aquariums and swim in the one shown now.
        auto& uniques = GameData::Get().unique_fishes;
        if (!uniques) uniques.emplace();
        FishData* unique = GetUniqueFishData(string_fish);
        if (unique == nullptr) {
            FishData made;
            made.string_fish = std::string(string_fish);
            unique = &uniques->emplace_back(std::move(made));
        }
        if (unique->fish_number >= INT_MAX) {
            mx::log::Warningf("[Aquarium] {} copies of the special fish {} are owned already; no more are counted",
                              unique->fish_number, string_fish);
            return;
        }
        unique->fish_number += 1;
    } else if (GetAquariumConfig(config->string_aquarium) != nullptr) {
        // Its own aquarium's book unlocks it and counts it, so its own record holds it.
        aquarium = config->string_aquarium;
    } else {
        mx::log::Warningf("[Aquarium] fish {} belongs to the unknown aquarium \"{}\"; it counts in {}", string_fish,
                          config->string_aquarium, aquarium);
    }
    if (!GetAquariumData(aquarium).AppendFish(string_fish)) return;

    const bool shown_now = aquarium == play_string_aquarium;
    if (PutFish(string_fish, aquarium)) {
        // Another aquarium's tank shows it when that aquarium loads: its spawn queue finds it.
        if (shown_now) AppendViewFish(string_fish);
        return;
    }
    // A full tank elsewhere keeps the copy in that book without a word.
    if (!shown_now) return;
    GameData& data = GameData::Get();
    if (data.firstFishFull) return;
    data.firstFishFull = true;
    AppendBoxFish(string_fish);
}

void MyAquariumHelper::AppendViewFish(std::string_view string_fish) {
    std::string fish(string_fish);
    view_fishes.push_back(fish);
    MyStackHelper::AppendStack(
        [fish] {
            ViewFish(fish);
            // Its own id: swim-ins of other fish may be queued before it.
            if (auto it = std::find(view_fishes.begin(), view_fishes.end(), fish); it != view_fishes.end())
                view_fishes.erase(it);
            MyStackHelper::DelayStack(kViewFishDelay, [] { MyStackHelper::UpdateStack(); });
            return true;
        },
        0, "MyAquariumHelper::ViewFish(" + fish + ")");
}

void MyAquariumHelper::AppendBoxFish(std::string_view string_fish) {
    std::string fish(string_fish);
    MyStackHelper::AppendStack(
        [fish] {
            FishInBox(fish);
            MyStackHelper::DelayStack(kViewFishDelay, [] { MyStackHelper::UpdateStack(); });
            return true;
        },
        0, "MyAquariumHelper::FishInBox(" + fish + ")");
}

void MyAquariumHelper::FishInBox(std::string_view string_fish) {
    Host()->StartRoutine(BuyInstantiateBoxFish(std::string(string_fish)));
}

mx::Routine MyAquariumHelper::BuyInstantiateBoxFish(std::string string_fish) {
    co_await mx::NextFrame{};
    mx::Weak<HomeScene> weak_hub(FindHub());
    if (!weak_hub) {
        mx::log::Warningf("[Aquarium] no hub for fish {} to fly in; it waits in the collection book", string_fish);
        MyAudioHelper::PlaySound("fish_fly_to_box");
        co_return;
    }
    const std::string bundle = "fish_" + string_fish + ".assetbundle";
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kBundleWaitSeconds, there);
        co_await load;
    }
    HomeScene* hub = weak_hub.Get();
    if (!hub) {
        mx::log::Warningf("[Aquarium] the hub went before fish {} could fly in; it waits in the collection book",
                          string_fish);
        co_return;
    }
    mx::Node* root = hub->node()->Find("main_canvas/root");
    mx::Node* button = BookButton(hub);
    std::shared_ptr<const mx::Template> model;
    if (*there) model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, string_fish + ".prefab");
    if (!model || !root || !button) {
        mx::log::Warningf("[Aquarium] fish {} has no {} or the hub no collection book; it arrives without its flight",
                          string_fish, model ? "place to fly" : "template");
        ArriveInBox(button);
        co_return;
    }
    mx::Node* fish = model->Instantiate(root);
    fish->name = string_fish;
    fish->scale = {0.5f, 0.5f, 0.5f};
    if (auto* art = fish->GetComponentInChildren<mx::SkeletalGraphic>(true))
        if (const FishConfig* config = GetFishConfig(string_fish)) art->time_scale = config->animation_scale;
    fish->position = {-200, 1920, mx::Random::Range(0.f, 5.f)};
    mx::Weak<mx::Node> weak_fish(fish);
    mx::Weak<mx::Node> weak_button(button);
    WorldMove(fish, button->WorldPosition(), kBoxFlightSeconds)
        .SetEase(mx::Ease::OutCirc)
        .OnComplete([weak_fish, weak_button] {
            if (mx::Node* f = weak_fish.Get()) mx::Destroy(f);
            ArriveInBox(weak_button.Get());
        });
}

// --- decorations ---

void MyAquariumHelper::UnlockDecoration(const DecorationConfig& decoration_config, mx::Node* box_transform) {
    const DecorationConfig config = decoration_config;  // the caller's entry may go
    const bool shown_now = config.string_aquarium == play_string_aquarium;
    mx::Node* root = aquarium_background.Get();
    mx::Node* slot = shown_now && root ? root->Find("main_canvas/background/" + MyDecorationsHelper::SlotName(config.identifier))
                                       : nullptr;
    if (slot) {
        if (box_transform) {
            const mx::Vec3 at = slot->WorldPosition();
            FlyBox(box_transform, {at.x, at.y, box_transform->WorldPosition().z});
        }
        Host()->StartRoutine(MyDecorationsHelper::InstantiateDecoration(config, true));
        return;
    }
    if (shown_now)
        mx::log::Warningf("[Decoration] {}: no {} of the live aquarium to fly to; it goes to the collection book",
                          config.identifier, root ? "slot" : "root");
    mx::Node* button = BookButton(MyAquariumHelper::FindHub());
    if (!button) {
        mx::log::Warningf("[Decoration] {}: no collection book on a hub; the decoration arrives unseen",
                          config.identifier);
        if (box_transform) mx::Destroy(box_transform);
        return;
    }
    if (box_transform) {
        const mx::Vec3 at = button->WorldPosition();
        FlyBox(box_transform, {at.x, at.y, box_transform->WorldPosition().z});
    }
    // The tip comes as the box reaches the button, half a second into its move.
    mx::Weak<mx::Node> weak_button(button);
    mx::Tweens::DelayedCall(0.7f, [weak_button] {
        mx::Node* b = weak_button.Get();
        if (!b) return;
        MyDirtyHelper::CreateMessageByX(b, LocalizationHelper::GetText(kTable, "fish_button_decoration_unlock_message"),
                                        {0, 100, 0}, "message_left_background_label.prefab",
                                        "message_center_background_label.prefab",
                                        "message_right_background_label.prefab");
    });
}
