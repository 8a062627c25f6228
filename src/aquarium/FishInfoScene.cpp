/*
 * Fills the screen of one fish and carries out its two moves. StartScene binds the widgets, then
 * ShowFish writes the texts and counts and starts the picture, which appears once its bundle has
 * loaded. A tap packs the record change into an action and hands it to PlayFishMove, which runs it
 * at the landing. The action then tells the owner through fish_update and has UpdateAquariumInfo
 * read the counts again. Whatever is needed after a wait in the flight is held weakly, since nodes
 * can be destroyed during it.
 */
#include "aquarium/FishInfoScene.hpp"

#include <memory>

#include "app/GameData.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UIProgress.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

namespace {

mx::Label* OwnLabel(mx::Node* node, std::string_view path) {
    return LabelAt(node, path);
}

// Squashed flat and back, as a splash lands on the icon.
void Squash(mx::Node* icon, mx::Vec3 to) {
    // Null is accepted because the flight passes nodes from weak references that may have expired.
    if (!icon) return;
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.Append(mx::DOScale(icon, to, 0.1f)).Append(mx::DOScale(icon, mx::Vec3{1, 1, 1}, 0.1f));
    // The sequence is bound to the icon and its liveness, as the icon can be destroyed within
    // these 0.2 seconds.
    s.SetTarget(mx::NodeTarget(icon), mx::NodeAlive(icon));
}

// The splash beside the icon, made once in the icon's parent and played again each time.
mx::Node* Splash(mx::Node* icon) {
    mx::Node* parent = icon ? icon->Parent() : nullptr;
    if (!parent) return nullptr;
    // The two icons sit in different panels, so each panel keeps a splash of its own under this
    // name.
    mx::Node* splash = parent->Find(FishInfoScene::kSplash);
    if (!splash) {
        splash = ParticleSystemHelper::DontDestroyInstantiate(FishInfoScene::kSplash, parent, FishInfoScene::kSplashOrder);
        if (!splash) return nullptr;
        // The next move finds the splash by this name; under another name each move would add one
        // more.
        splash->name = std::string(FishInfoScene::kSplash);
    }
    splash->position = icon->position + mx::Vec3{0, 100, 0};
    return splash;
}

void Replay(mx::Node* splash) {
    if (!splash) return;
    // A system still running from the move before is stopped first, so the effect starts over.
    for (auto* system : splash->GetComponentsInChildren<mx::ParticleSystem>(true)) {
        if (system->IsPlaying()) system->Stop();
        system->Play();
    }
}

}  // namespace

std::string_view FishInfoScene::RarityMarker(const FishConfig& config) {
    // The special flag wins over the style: a special fish of style 3 gets "special", not "epic".
    // A style outside 1 to 3 gives an empty name, which matches none of the markers and leaves
    // them all hidden.
    if (config.isSpecial) return "special";
    switch (config.fish_style) {
        case 3:
            return "epic";
        case 2:
            return "rare";
        case 1:
            return "common";
        default:
            return {};
    }
}

// Binds the widgets by path and shows the fish. Missing nodes stay null, and later code checks
// each widget before it uses it.
void FishInfoScene::StartScene(const FishConfig& config, std::function<void()> callback) {
    root = node()->Find("main_canvas/root");
    callback_ = std::move(callback);
    fish_config = config;
    mx::Node* panel = root ? root->Find("aquarium_panel") : nullptr;
    mx::Node* buttons = root ? root->Find("button_layouts") : nullptr;
    scene_close_button = ButtonAt(root, "title_background/close_button");
    TransformExtension::FindType(panel, "progress_bg", progress_bg);
    progress_label = OwnLabel(panel, "progress_label");
    button_collect = ButtonAt(buttons, "button_collect");
    button_collect_disable = buttons ? buttons->Find("button_collect_disable") : nullptr;
    button_put = ButtonAt(buttons, "button_put");
    button_put_disable = buttons ? buttons->Find("button_put_disable") : nullptr;
    fish_count_collect = OwnLabel(buttons, "button_collect/fish_count");
    fish_count_collect_disable = OwnLabel(buttons, "button_collect_disable/fish_count");
    fish_count_put = OwnLabel(buttons, "button_put/fish_count");
    fish_count_put_disable = OwnLabel(buttons, "button_put_disable/fish_count");
    if (scene_close_button)
        scene_close_button->onClick.AddListener([this] {
            // A second tap during the closing effect must not close the screen or run the callback
            // again.
            if (closed_) return;
            closed_ = true;
            MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
            if (callback_) callback_();
        });
    if (button_collect) button_collect->onClick.AddListener([this] { OnCollect(); });
    if (button_put) button_put->onClick.AddListener([this] { OnPut(); });
    ShowFish();
}

void FishInfoScene::ShowFish() {
    // 1.
    if (const FishDescribeConfig* text = MyAquariumHelper::GetFishDescribeConfig(fish_config.string_fish)) {
        SetText(root, "title_background/title_label", text->GetTitle());
        SetText(root, "message_label", text->GetDescribe());
    }
    // 2.
    const std::string_view marker = RarityMarker(fish_config);
    // Each marker is switched explicitly, so one left visible in the prefab goes off too.
    for (std::string_view each : {"common", "rare", "epic", "special"})
        SetActive(root, "fish_display/xiyoudu/" + std::string(each), each == marker);
    // 3.
    StartRoutine(UpdateFishView());
    UpdateAquariumInfo();
}

mx::Routine FishInfoScene::UpdateFishView() {
    const std::string id = fish_config.string_fish;
    const std::string bundle = "fish_" + id + ".assetbundle";
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle);
        co_await load;
    }
    // Looked up after the wait through root, which relies on the routine being started on this
    // screen and ending with it.
    mx::Node* holder = root ? root->Find("fish_display/fish_thumbnail") : nullptr;
    auto model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, id + ".prefab");
    if (!holder || !model) {
        if (!model) mx::log::Warningf("[Collection] no picture of fish {}: {} has no {}.prefab", id, bundle, id);
        co_return;
    }
    mx::Node* fish = model->Instantiate(holder);
    fish->position = {0, 0, 0};
    auto* picture = fish->AddComponent<FishThumnail>();
    picture->SetFish(id);
    // The book opens this screen only from unlocked cards, so the picture is given the unlocked
    // state without a check.
    picture->SetStatus(true);
}

void FishInfoScene::UpdateAquariumInfo() {
    const std::string& id = fish_config.string_fish;
    const AquariumConfig* aquarium = MyAquariumHelper::GetAquariumConfig();
    AquariumData& data = MyAquariumHelper::GetAquariumData();
    // 1. - 2.
    const FishData record = data.GetFishData(id);
    // A fish with a shared record takes its collected number from there, while the swimming number
    // comes from this tank. With 2 in the shared record and 1 in the tank, the labels read 2 and
    // 1, whatever collected number the tank's own record holds.
    const FishData* special = MyAquariumHelper::GetUniqueFishData(id);
    const int kept = special ? special->fish_number_collect() : record.fish_number_collect();
    const int swimming = record.fish_number_aquarium;
    const int in_tank = data.FishCountInAquarium();
    const int total = aquarium ? aquarium->total_number : 0;
    // 3. A tank of no places reads "n/0" over an empty bar.
    if (progress_label) progress_label->SetText(mx::Formatter::Format("{0}/{1}", in_tank, total));
    if (progress_bg) {
        // The casts keep the fraction: 3 of 12 places gives 0.25, where integer division would
        // give 0.
        const float fill = total > 0 ? static_cast<float>(in_tank) / static_cast<float>(total) : 0.f;
        progress_bg->DoProgress(fill, 0.2f);
    }
    // 4.
    for (mx::Label* label : {fish_count_collect, fish_count_collect_disable})
        if (label) label->SetText(std::to_string(kept));
    for (mx::Label* label : {fish_count_put, fish_count_put_disable})
        if (label) label->SetText(std::to_string(swimming));
    // 5. - 6.
    const bool can_collect = swimming > 0;
    // Putting needs both a copy in the collection and a free place; taking out needs only a
    // swimming copy. Each button and its disabled twin get opposite states, so exactly one of the
    // pair shows.
    const bool can_put = kept > 0 && MyAquariumHelper::IsAquariumSpare();
    if (button_collect) button_collect->node()->SetActive(can_collect);
    if (button_collect_disable) button_collect_disable->SetActive(!can_collect);
    if (button_put) button_put->node()->SetActive(can_put);
    if (button_put_disable) button_put_disable->SetActive(!can_put);
}

void FishInfoScene::OnCollect() {
    Move(true);
}

void FishInfoScene::OnPut() {
    Move(false);
}

// Both directions share one flight; they differ in the ends they pass and in the action that runs
// at the landing.
void FishInfoScene::Move(bool collect) {
    mx::Node* aquarium_icon = root ? root->Find("aquarium_panel/aquarium_icon") : nullptr;
    mx::Node* collection_icon = root ? root->Find("collection_panel/collection_icon") : nullptr;
    const std::string id = fish_config.string_fish;
    // The action runs most of a second after the tap and looks the screen up again instead of
    // capturing this.
    mx::Weak<FishInfoScene> self(this);
    std::function<void()> action;
    if (collect) {
        action = [self, id] {
            // The record changes and is saved before the screen is looked up, so the move does not
            // depend on having something to refresh.
            MyAquariumHelper::CollectFish(id);
            GameData::SaveAtEndOfFrame();
            FishInfoScene* s = self.Get();
            if (!s) return;
            if (s->fish_update) s->fish_update(id);
            s->UpdateAquariumInfo();
            MyAudioHelper::PlaySound("fish_ru_water");
        };
    } else {
        action = [self, id] {
            FishInfoScene* s = self.Get();
            // PutFish can refuse. Then nothing is saved, reported or shown in the tank, but the
            // counts are still read again so that the buttons match the records.
            if (MyAquariumHelper::PutFish(id)) {
                GameData::SaveAtEndOfFrame();
                if (s && s->fish_update) s->fish_update(id);
                MyAquariumHelper::ViewFish(id);
            }
            if (s) s->UpdateAquariumInfo();
        };
    }
    StartRoutine(collect ? PlayFishMove(aquarium_icon, collection_icon, std::move(action))
                         : PlayFishMove(collection_icon, aquarium_icon, std::move(action)));
}

mx::Routine FishInfoScene::PlayFishMove(mx::Node* from, mx::Node* to, std::function<void()> action) {
    // 1. The lock goes with the routine, also when the screen goes first.
    struct Lock {
        // Weak because the destructor may run while the screen itself is going away.
        mx::Weak<BaseScene> scene;
        std::string id;
        ~Lock() {
            if (BaseScene* s = scene.Get()) s->DeleteGraphicRaycaster(id);
        }
    } lock{mx::Weak<BaseScene>(this), AppendGraphicRaycaster()};
    mx::Weak<mx::Node> weak_from(from);
    mx::Weak<mx::Node> weak_to(to);
    if (!from || !to || !root) {
        // Nowhere to fly: the move itself still happens.
        if (action) action();
        co_return;
    }
    // 2.
    const mx::Vec3 start = from->WorldPosition() + mx::Vec3{0, 1.5f, 0};
    const mx::Vec3 end = to->WorldPosition() + mx::Vec3{0, 1.5f, 0};
    // The middle lies another 1.5 above the average height, which bends the path into an arc.
    // Icons at (0, 0) and (4, 0) give a start of (0, 1.5), an end of (4, 1.5) and a middle of (2,
    // 3).
    const mx::Vec3 middle{(start.x + end.x) / 2, (start.y + end.y) / 2 + 1.5f, (start.z + end.z) / 2};
    // 3.
    mx::Node* icon = nullptr;
    if (auto model = LoaderHelper::GetAsset<mx::Template>(kFlyingIcon)) {
        icon = model->Instantiate(root);
        // Invisible until the takeoff squash is over; the icon then grows to full size while it is
        // already flying.
        icon->scale = {0, 0, 1};
        icon->SetWorldPosition(start);
    } else {
        mx::log::Warningf("[Collection] {}.prefab is missing; the move has no flight", kFlyingIcon);
    }
    mx::Weak<mx::Node> weak_icon(icon);
    // 4. - 5.
    mx::Weak<mx::Node> splash_from(Splash(from));
    // The landing splash is made before the flight too, so the landing only has to replay it.
    mx::Weak<mx::Node> splash_to(Splash(to));
    Replay(splash_from.Get());
    Squash(from, {1.2f, 0.8f, 1});
    // Outlasts the 0.2 second squash, so the next squash does not scale the same icon at the same
    // time.
    co_await mx::WaitSeconds(0.3);
    // 6.
    Squash(weak_from.Get(), {1.03f, 0.98f, 1});
    if (mx::Node* i = weak_icon.Get()) {
        mx::DOScale(i, 1.f, 0.1f);
        mx::Weak<mx::Node> w(i);
        mx::PathTween& path = mx::Tweens::Path(
            [w] {
                mx::Node* n = w.Get();
                return n ? n->WorldPosition() : mx::Vec3{};
            },
            [w](const mx::Vec3& v) {
                if (mx::Node* n = w.Get()) n->SetWorldPosition(v);
            },
            {start, middle, end}, 0.5f, mx::PathType::CatmullRom, 10);
        path.SetLookAhead(0.1f, {-1, 0, 0}, mx::RotationZSetter(i));
        path.SetEase(mx::Ease::Linear);
        path.SetTarget(mx::NodeTarget(i), mx::NodeAlive(i));
    }
    // Must match the path's duration: a shorter wait would destroy the icon in mid-air, a longer
    // one would leave it standing at the end.
    co_await mx::WaitSeconds(0.5);
    // 7.
    if (mx::Node* i = weak_icon.Get()) mx::Destroy(i);
    Replay(splash_to.Get());
    // Runs when the icon has arrived but before the lock is released, so new counts are in place
    // before the next tap is possible.
    if (action) action();
    Squash(weak_to.Get(), {1.2f, 0.8f, 1});
    co_await mx::WaitSeconds(0.3);
    Squash(weak_to.Get(), {1.03f, 0.98f, 1});
    co_await mx::WaitSeconds(0.2);
}
