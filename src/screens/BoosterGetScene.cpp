/*
 * Runs the reward popup: it lists the boosters and fish won and hands them over when OK is
 * pressed. StartBoosters also notes the rewards as pending in GameData, and Confirm pays them and
 * strikes them off again. LuckyCardGetBoosters shows the same popup without the pending list, and
 * its confirm does not record the boosters. Fish arrive later than the boosters, because a routine
 * for each one first waits for its bundle. The two confirm paths share confirmed_, lines_, fishes_
 * and callback_, which must be set before OK can be pressed.
 */
#include "screens/BoosterGetScene.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutElement.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiTweens.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/StringExtension.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreHelper.hpp"

using namespace scenebinding;

namespace {

constexpr std::string_view kRewards = "main_canvas/root/reward_layouts";
constexpr std::string_view kFishArea = "main_canvas/root/reward_layouts/special_reward_layouts";
constexpr std::string_view kBoosterArea = "main_canvas/root/reward_layouts/normal_reward_layouts";
constexpr std::string_view kOk = "main_canvas/root/btn_ok";

mx::Node* Instantiate(std::string_view name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(name);
    return t ? t->Instantiate(parent) : nullptr;
}

// The endless turn, growth and fade of one glow group.
void AnimateGlow(mx::Node* group) {
    if (mx::Node* rotate = group->Find("rotate_light")) {
        // Starting from 0 makes each loop one whole turn, so the jump from -360 back to the start
        // is not visible.
        rotate->rotation_z = 0;
        mx::DORotateZ(rotate, -360, 5).SetEase(mx::Ease::Linear).SetLoops(-1);
    }
    if (mx::Node* scare = group->Find("scare_light_one")) {
        // The growth from nothing and the fade of the side lights both last 1.45 s, so their loops
        // restart together.
        scare->scale = {0, 0, 1};
        mx::DOScale(scare, 1.f, 1.45f).SetLoops(-1);
        for (const char* side : {"left_light1", "right_light1"})
            if (mx::Node* n = scare->Find(side))
                if (auto* g = n->GetComponent<mx::Graphic>()) {
                    g->SetAlpha(1);
                    mx::DOFade(g, 0, 1.45f).SetEase(mx::Ease::InCubic).SetLoops(-1);
                }
    }
}

}  // namespace

// Keeps the order of the lines and drops those with a number below 1, so an x0 or x-5 line reaches
// neither the popup nor the payment.
std::vector<BoosterConfig> BoosterGetScene::PayableLines(const std::vector<BoosterConfig>& lines) {
    std::vector<BoosterConfig> out;
    for (const BoosterConfig& line : lines) {
        if (line.number >= 1) {
            out.push_back(line);
        } else {
            mx::log::Warningf("[Reward] {} x{} is not a reward; it is not shown or paid", line.booster,
                              line.number);
        }
    }
    return out;
}

// Entries are appended without merging, so two equal rewards stand in the list twice.
// RemovePending counts on that.
void BoosterGetScene::AddPending(const std::vector<BoosterConfig>& lines,
                                 const std::vector<std::string>& fishes) {
    GameData& data = GameData::Get();
    data.reset_boosters.insert(data.reset_boosters.end(), lines.begin(), lines.end());
    data.reset_fishes.insert(data.reset_fishes.end(), fishes.begin(), fishes.end());
    GameData::SaveAtEndOfFrame();
}

// Takes out one matching entry for each reward. If two popups each left an equal line pending,
// confirming one leaves the other's entry in place. A reward that is not in the list is passed
// over.
void BoosterGetScene::RemovePending(const std::vector<BoosterConfig>& lines,
                                    const std::vector<std::string>& fishes) {
    GameData& data = GameData::Get();
    for (const BoosterConfig& line : lines) {
        auto it = std::find(data.reset_boosters.begin(), data.reset_boosters.end(), line);
        if (it != data.reset_boosters.end()) data.reset_boosters.erase(it);
    }
    for (const std::string& fish : fishes) {
        auto it = std::find(data.reset_fishes.begin(), data.reset_fishes.end(), fish);
        if (it != data.reset_fishes.end()) data.reset_fishes.erase(it);
    }
    GameData::SaveAtEndOfFrame();
}

void BoosterGetScene::StartBoosters(std::vector<BoosterConfig> booster_configs,
                                    std::vector<std::string> string_fishes, std::function<void()> callback,
                                    bool adopt_pending) {
    // The lines are filtered before AddPending, and Confirm later uses the same lines_ and
    // fishes_, so the entries it removes equal the ones added here.
    lines_ = PayableLines(booster_configs);
    std::erase(string_fishes, std::string());
    fishes_ = std::move(string_fishes);
    callback_ = std::move(callback);
    // With adopt_pending the rewards are taken to be in the pending list already. Adding them
    // again would leave a second copy after Confirm, which removes only one.
    if (!adopt_pending) AddPending(lines_, fishes_);
    mx::Node* fish_area = node()->Find(kFishArea);
    for (const std::string& fish : fishes_)
        if (fish_area) StartRoutine(InstantiateFish(fish_area, fish));
    if (fishes_.empty() && fish_area) fish_area->SetActive(false);
    // When there are fish, the booster items go without their lights, leaving the glow to the fish
    // area.
    ShowItems(!fishes_.empty());
    OnClick(node(), kOk, [this] { Confirm(); });
}

// Nothing is added to the pending list here, which is why LuckyCardConfirm has nothing to remove
// from it. The booster items keep their glow even when fish are shown.
void BoosterGetScene::LuckyCardGetBoosters(std::vector<BoosterConfig> booster_configs,
                                           std::vector<std::string> string_fishes,
                                           std::function<void()> callback) {
    lines_ = PayableLines(booster_configs);
    std::erase(string_fishes, std::string());
    fishes_ = std::move(string_fishes);
    callback_ = std::move(callback);
    mx::Node* fish_area = node()->Find(kFishArea);
    for (const std::string& fish : fishes_)
        if (fish_area) StartRoutine(InstantiateFish(fish_area, fish));
    if (fishes_.empty() && fish_area) fish_area->SetActive(false);
    ShowItems(false);
    OnClick(node(), kOk, [this] { LuckyCardConfirm(); });
}

void BoosterGetScene::ShowItems(bool hide_lights) {
    mx::Node* area = node()->Find(kBoosterArea);
    if (!area) return;
    for (const BoosterConfig& line : lines_) {
        const std::string name = "reward_" + line.booster + "_ui";
        mx::Node* item = Instantiate(name, area);
        // A missing template affects only the display: the line stays in lines_, so the confirm
        // step still handles it.
        if (!item) {
            mx::log::Warningf("[Reward] no {} template; {} x{} is paid without being shown", name,
                              line.booster, line.number);
            continue;
        }
        SetText(item, "number", "x" + StringExtension::ToLongString(line.number));
        if (hide_lights) {
            SetActive(item, "ligh", false);
        } else {
            AddGlow(item, "icon");
        }
    }
    // Done once after the loop, when all the items and their texts are in place.
    mx::LayoutRebuilder::ForceRebuild(area);
}

void BoosterGetScene::AddGlow(mx::Node* item, std::string_view icon_name) {
    mx::Node* glow = Instantiate(kGlow, item);
    if (!glow) return;
    // The first sibling is drawn first, so the glow lies behind the icon and the number.
    glow->SetAsFirstSibling();
    if (mx::Node* icon = item->Find(icon_name)) glow->position = icon->position;
    glow->rotation_z = 0;
    mx::DORotateZ(glow, -360, 6).SetEase(mx::Ease::Linear).SetLoops(-1);
}

void BoosterGetScene::Confirm() {
    // A second press on OK before the popup has gone would otherwise pay everything twice.
    if (confirmed_) return;
    confirmed_ = true;
    // lines_, fishes_ and callback_ are still read after this call, so the popup object has to
    // live until Confirm returns.
    MySceneManager::GetDefault()->Close(this);
    BoosterHelper::RecordBoosters(lines_, 1, true);
    // Runs after the boosters are recorded, so the callback already finds them counted, but before
    // the fish are bought.
    if (callback_) callback_();
    MyAquariumHelper::BuyFishes(fishes_);
    for (const BoosterConfig& line : lines_) {
        if (line.booster != BoosterHelper::kShell) continue;
        GameData& data = GameData::Get();
        // A remain_diamand other than zero takes the shells itself; at zero they go to
        // ShellStoreHelper instead. The loop ends with the first shell line.
        if (data.remain_diamand != 0)
            data.remain_diamand += line.number;
        else
            ShellStoreHelper::AppendBoosterShell(line.number);
        break;
    }
    // Comes last, so the rewards stay listed as pending until every payment above has been made.
    RemovePending(lines_, fishes_);
}

// Here the fish are bought before the callback runs, the reverse of Confirm. If a shell line was
// won, the shell store scene is requested once, after the callback.
void BoosterGetScene::LuckyCardConfirm() {
    if (confirmed_) return;
    confirmed_ = true;
    MySceneManager::GetDefault()->Close(this);
    MyAquariumHelper::BuyFishes(fishes_);
    if (callback_) callback_();
    for (const BoosterConfig& line : lines_)
        if (line.booster == BoosterHelper::kShell) {
            ShellStoreHelper::AppendOpenShellStoreScene();
            break;
        }
}

// The name is taken by value because the routine reads it after its waits, when the caller's
// string may be gone. Each fish has its own routine, but they share one name label and one set of
// lights, so the last to finish decides what these show.
mx::Routine BoosterGetScene::InstantiateFish(mx::Node* reward_background_transform, std::string string_fish) {
    if (string_fish.empty()) co_return;
    mx::Weak<mx::Node> holder(reward_background_transform);
    co_await mx::NextFrame();
    const std::string bundle = "fish_" + string_fish + ".assetbundle";
    // Starts as false and is shared with the loading routine. If it is still false after the wait,
    // the fish is shown without a model.
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kFishWaitSeconds, there);
        co_await load;
    }
    // The popup may have closed during the waits. In that case the routine ends here, with no
    // sound and no glow.
    mx::Node* parent = holder.Get();
    if (!parent) co_return;
    // Stays null when the bundle is not there or has no such prefab. Both cases go on to the
    // sound, glow and name.
    std::shared_ptr<const mx::Template> model;
    if (*there)
        model =
            LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, string_fish + ".prefab");
    if (model) {
        mx::Node* fish = model->Instantiate(parent);
        fish->AddComponent<ViewFish>();
        auto* layout = fish->AddComponent<mx::LayoutElement>();
        layout->preferred_width = 150;
        layout->preferred_height = 150;
    } else {
        mx::log::Warningf("[Reward] no model of {}; it shows with its glow and name only", string_fish);
    }
    MyAudioHelper::PlaySound("get_reward");
    const FishConfig* config = MyAquariumHelper::GetFishConfig(string_fish);
    // A fish without a config counts as style 0 and gets the green glow. Special fish get the
    // rainbow whatever their style, but the epic mark needs style 3: a special fish of style 2
    // shows the rainbow without it.
    const int style = config ? config->fish_style : 0;
    if ((config && config->isSpecial) || style == 3)
        ShowGlow("rainbow", "rainbow_effect.prefab", style == 3);
    else if (style == 2)
        ShowGlow("blue", "blue_effect.prefab", false);
    else
        ShowGlow("green", "green_effect.prefab", false);
    // The fish is bought only on confirm, so a first catch still reads as locked here and gets the
    // title.
    if (!MyAquariumHelper::GetAquariumData().IsFishUnlock(string_fish))
        SetActive(node(), std::string(kFishArea) + "/title_bg", true);
    const FishDescribeConfig* text = MyAquariumHelper::GetFishDescribeConfig(string_fish);
    SetActive(node(), std::string(kFishArea) + "/name_label", true);
    SetText(node(), std::string(kFishArea) + "/name_label", text ? text->GetTitle() : string_fish);
    // The model and the name arrive after the first layout, so the whole reward area is laid out
    // again.
    if (mx::Node* rewards = node()->Find(kRewards)) mx::LayoutRebuilder::ForceRebuild(rewards);
}

void BoosterGetScene::ShowGlow(std::string_view group, std::string_view effect, bool epic) {
    mx::Node* lights = node()->Find(std::string(kFishArea) + "/lights");
    if (!lights) return;
    // The old group is hidden before the new one is shown, so asking for the same group twice
    // leaves it visible and restarts its animation.
    if (mx::Node* old = _current_state.Get()) old->SetActive(false);
    if (mx::Node* chosen = lights->Find(group)) {
        chosen->SetActive(true);
        _current_state = chosen;
        AnimateGlow(chosen);
    }
    if (epic) SetActive(node(), std::string(kFishArea) + "/epic", true);
    // Under the screen's canvas: the sparkles pass behind the banner and the name.
    ParticleSystemHelper::Instantiate(effect, lights, static_cast<std::int16_t>(GetLayer() - 1));
}

bool BoosterGetScene::CustomizeOpenEffect(std::function<void()> done, float /*duration*/) {
    MyAudioHelper::PlaySound("get_reward");
    StartRoutine(CustomizeOpenEffectRunning(std::move(done)));
    return true;
}

mx::Routine BoosterGetScene::CustomizeOpenEffectRunning(std::function<void()> callback) {
    // The scene manager waits for this: a routine cut short (the popup closed first) still
    // hands its end on, so the holds of the opening are released.
    struct HandOn {
        std::function<void()> done;
        ~HandOn() {
            // The function is moved out first, so it is called once at most, and an empty one is
            // skipped.
            if (auto d = std::move(done)) d();
        }
    } hand_on{std::move(callback)};
    mx::Node* rewards = node()->Find(kRewards);
    mx::Node* ok = node()->Find(kOk);
    // The template's own scale is read before it is set to zero, because the tween has to grow
    // back to it. The OK button always grows to 1.
    const mx::Vec3 scale = rewards ? rewards->scale : mx::Vec3{1, 1, 1};
    if (rewards) rewards->scale = {0, 0, 1};
    if (ok) ok->scale = {0, 0, 1};
    if (rewards) mx::DOScale(rewards, scale, 0.25f);
    // The button starts 0.1 s after the rewards and is full size at 0.35 s, when the routine ends.
    // Without a button it ends at 0.1 s, while the rewards are still growing until 0.25 s.
    co_await mx::WaitSeconds(0.1);
    if (ok) {
        mx::DOScale(ok, 1.f, 0.25f);
        co_await mx::WaitSeconds(0.25);
    }
}
