/*
 * Drives the save-fish screen from its opening to its close. StartSaveFishScene keeps the config
 * and starts one routine that draws the saved round, wires the buttons, runs the bar up to the new
 * count and ends in CompletionCheck, which plays the cut. The fish model and the bubble run as
 * side routines, so the opening does not wait for them. Three fields tie the steps together: lock_
 * holds the touch block of the opening, closing_ makes the close happen once, and settled_ tells
 * others that the opening is over.
 */
#include "events/season/SaveFishScene.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "engine/particles/ParticleSystemRenderer.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/season/RoundClock.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BeizerHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

namespace {

constexpr std::string_view kTag = "[SaveFish]";

}  // namespace

void SaveFishScene::Awake() {
    BaseScene::Awake();
    // Published for the helper, which can then reach the open screen without searching for it.
    SaveFishHelper::open_scene = this;
}

void SaveFishScene::OnDestroy() {
    // Cleared only while it still points here: if a second screen has registered itself in the
    // meantime, destroying this one must not erase that entry.
    if (SaveFishHelper::open_scene == this) SaveFishHelper::open_scene = nullptr;
    BaseScene::OnDestroy();
}

mx::Node* SaveFishScene::Part(std::string_view path) const {
    // The result is null when the layout has no such node, so callers test it before use.
    return node()->Find(std::string(kRoot) + std::string(path));
}

std::vector<mx::Vec3> SaveFishScene::ScissorPath(mx::Vec3 from, mx::Vec3 to, float bend) {
    // From (0, 0) to (0, 120) with bend 20 the control point is (20, 60), and the sixth point (t =
    // 0.5) is (10, 60): the curve reaches half the bend.
    const mx::Vec3 center = (from + to) * 0.5f + mx::Vec3{bend, 0, 0};
    std::vector<mx::Vec3> points;
    // Starts at 1 because the scissors already stand at t = 0; the last step, t = 1, lands exactly
    // on `to`.
    for (int i = 1; i <= kPathPoints; ++i)
        points.push_back(BeizerHelper::GetBezierPoint(static_cast<float>(i) / kPathPoints, from, center, to));
    return points;
}

void SaveFishScene::StartSaveFishScene(const SaveFishConfig& save_fish_config) {
    // Copied, since the routine started below reads the cost after this call has returned.
    config_ = save_fish_config;
    // The sea and its bubbles lie under the screen's own canvas.
    if (auto* main = node()->Find("main_canvas") ? node()->Find("main_canvas")->GetComponent<mx::Canvas>() : nullptr) {
        const int order = main->sorting_order;
        if (mx::Node* little = Part("little_background"))
            if (auto* canvas = little->GetComponent<mx::Canvas>()) {
                // Without the override the nested canvas would not use a sorting order of its own.
                // With the main canvas at 10 the background gets 8 and the bubbles 9.
                canvas->override_sorting = true;
                canvas->sorting_order = static_cast<std::int16_t>(order - 2);
            }
        if (mx::Node* bubbles = Part("qipao"))
            if (auto* renderer = bubbles->GetComponent<mx::ParticleSystemRenderer>())
                renderer->SetSortingOrder(static_cast<std::int16_t>(order - 1));
    }
    StartRoutine(StartSaveFishSceneRunning());
}

void SaveFishScene::ReleaseLock() {
    // Clearing the key makes a second call do nothing, so the end of the opening and CloseScreen
    // may both release.
    if (!lock_.empty()) DeleteGraphicRaycaster(lock_);
    lock_.clear();
}

void SaveFishScene::ShowRunning() {
    SetActive(node(), std::string(kRoot) + "play_button", true);
    SetActive(node(), std::string(kRoot) + "pay_button", false);
    SetText(node(), std::string(kRoot) + "message_bg/label", Text("save_fish_normal_label"));
}

void SaveFishScene::ShowTimeUp() {
    SetActive(node(), std::string(kRoot) + "play_button", false);
    SetActive(node(), std::string(kRoot) + "pay_button", true);
    SetText(node(), std::string(kRoot) + "message_bg/label", Text("save_fish_delay_label"));
}

mx::Routine SaveFishScene::StartSaveFishSceneRunning() {
    // 1. Touches wait for the opening; the back key does not.
    lock_ = AppendGraphicRaycaster();
    auto& record = GameData::Get().save_fish_data;
    // Without a usable round there is nothing to draw. The touch block must still go and settled_
    // must still be set, or whoever waits on them would wait forever.
    if (!record || record->round_number < 0) {
        mx::log::Warningf("{} the screen opened without a round", kTag);
        ReleaseLock();
        settled_ = true;
        co_return;
    }
    const int target = SaveFishHelper::Target(*record);
    const int count = record->collect_count;
    const mx::DateTime now = MySystemHelper::Now();
    // 2.
    SetText(node(), std::string(kRoot) + "pay_button/label",
            mx::Formatter::Format("X{0}", config_.delay_time_cost_coins));
    // 3.
    if (mx::Node* remain = Part("remain_label_bg/remain_label")) {
        auto* label = remain->GetComponent<UIRemainLabel>();
        if (!label) label = remain->AddComponent<UIRemainLabel>();
        // The label calls back when the time runs out while the screen is open; a round that had
        // already ended is handled by step 5.
        label->SetString(record->real_end_ticks, [this] { CountdownOver(); });
    }
    // 4.
    auto* progress = Part("progress_bg") ? Part("progress_bg")->GetComponent<UIProgress>() : nullptr;
    if (progress) {
        progress->SetMaxValue(static_cast<float>(target));
        // Starts from the count shown last time, not the current one, so the gain can be animated.
        // With 12 shown and a target of 10 the bar stands at 10.
        progress->SetValue(static_cast<float>(std::min(record->show_collect_count, target)));
    }
    // 5.
    if (RoundClock::Expired(record->real_end_ticks, now)) {
        SetActive(node(), std::string(kRoot) + "play_button", false);
        // The extension is offered once: an expired round that was already extended shows neither
        // the play nor the pay button.
        if (!record->delayed) ShowTimeUp();
        else SetActive(node(), std::string(kRoot) + "pay_button", false);
    } else {
        ShowRunning();
    }
    // 6.
    if (const auto id = SaveFishHelper::Fish(*record); id && Part("fish")) StartRoutine(CreateFish(*id, Part("fish")));
    // 7.-9.
    OnClick(node(), std::string(kRoot) + "play_button", [this] {
        // A second tap during the closing effect must not start another deal.
        if (closing_) return;
        CloseScreen();
        MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
    });
    OnClick(node(), std::string(kRoot) + "pay_button", [this] { Pay(); });
    OnClick(node(), std::string(kRoot) + "close_button", [this] { CloseScreen(); });
    OnEscClick = [this] { CloseScreen(); };
    // 10.
    if (mx::Node* bubble = Part("paopao"); bubble && bubble->ActiveSelf()) StartRoutine(BubbleRunning(bubble));
    // 11.
    if (record->show_collect_count < count) {
        co_await mx::WaitSeconds(kBarWait);
        if (progress) progress->DoValue(static_cast<float>(std::min(count, std::max(target, 0))), kBarSeconds);
        // Looked up again because the record may have been reset during the wait.
        if (auto& r = GameData::Get().save_fish_data) {
            r->show_collect_count = count;
            GameData::SaveAtEndOfFrame();
        }
        co_await mx::WaitSeconds(kBarSeconds + kBarWait);
    }
    mx::Routine check = CompletionCheck();
    co_await check;
}

mx::Routine SaveFishScene::CompletionCheck() {
    const auto& record = GameData::Get().save_fish_data;
    // 1.
    if (!record || record->collect_count < SaveFishHelper::Target(*record) || record->completed) {
        ReleaseLock();
        settled_ = true;
        co_return;
    }
    // 2. The fish is the player's before anything moves.
    SaveFishHelper::Complete();
    SetActive(node(), std::string(kRoot) + "play_button", false);
    SetActive(node(), std::string(kRoot) + "pay_button", false);
    SetActive(node(), std::string(kRoot) + "paopao", false);
    if (mx::Node* message = Part("message_bg")) mx::DOScale(message, 0.f, 0.5f);
    // 3.
    mx::Node* scissor = Part("progress_bg/scissor");
    mx::Node* end = Part("scissor_end");
    // The model loads in its own routine and may be late or absent. The reward is already
    // recorded, so the animation is dropped and the screen stays open for the player to close.
    if (!fish || !fish->HasAnimation("jiandao") || !scissor || !end) {
        mx::log::Infof("{} the fish is freed without the cut ({})", kTag,
                       !fish ? "no model" : !fish->HasAnimation("jiandao") ? "no cut animation" : "no scissors");
        ReleaseLock();
        settled_ = true;
        co_return;
    }
    // 4. The path lies in the scissors' parent's space, bent 2 units to the right.
    const mx::Vec2 end_local = scissor->Parent()->InverseTransformPoint(
        {end->WorldPosition().x, end->WorldPosition().y});
    // Converts 2 world units into the parent's own units by measuring two points. Under an
    // unrotated parent with a world scale of 0.01 the bend becomes 200.
    const mx::Vec2 right = scissor->Parent()->InverseTransformPoint(
        {scissor->WorldPosition().x + 2, scissor->WorldPosition().y});
    const mx::Vec2 here = scissor->Parent()->InverseTransformPoint(
        {scissor->WorldPosition().x, scissor->WorldPosition().y});
    const std::vector<mx::Vec3> path =
        ScissorPath(scissor->position, {end_local.x, end_local.y, 0}, right.x - here.x);
    fish->SetAnimation(0, "jiandao", false);
    // The fish's cut animation gets a second's lead before the scissors leave the bar.
    co_await mx::WaitSeconds(1);
    // 5. The angle turns on its own; the path only moves them.
    mx::DOScale(scissor, 1.5f, 1.2f);
    scissor->rotation_z = -40;
    mx::DORotateZ(scissor, 90, 1.5f).SetEase(mx::Ease::InSine);
    mx::DOLocalPath(scissor, path, 1.5f).SetEase(mx::Ease::InSine);
    if (auto* blades = scissor->GetComponent<mx::SkeletalGraphic>()) blades->Unfreeze();
    co_await mx::WaitSeconds(1.5f);
    // 6.
    mx::DOLocalMoveX(scissor, -500, 2);
    co_await mx::WaitSeconds(0.2f);
    // 7.
    MyAudioHelper::PlaySound("scissors");
    co_await mx::WaitSeconds(0.3f);
    // 8.
    if (auto* group = scissor->GetComponent<mx::CanvasGroup>()) mx::DOFade(group, 0, 0.5f);
    co_await mx::WaitSeconds(2);
    // 9.
    settled_ = true;
    ReleaseLock();
    CloseScreen();
}

// Runs when the countdown set by the opening reaches zero. An extended round that missed its
// target closes the screen; a reached target just hides both buttons; an unextended, unfinished
// round turns to the paid offer.
void SaveFishScene::CountdownOver() {
    const auto& record = GameData::Get().save_fish_data;
    if (!record || closing_) return;
    const bool reached = record->collect_count >= SaveFishHelper::Target(*record);
    if (record->delayed) {
        if (!reached) {
            CloseScreen();
            return;
        }
        SetActive(node(), std::string(kRoot) + "play_button", false);
        SetActive(node(), std::string(kRoot) + "pay_button", false);
        return;
    }
    SetActive(node(), std::string(kRoot) + "play_button", false);
    if (reached || record->completed) {
        SetActive(node(), std::string(kRoot) + "pay_button", false);
        return;
    }
    ShowTimeUp();
    // The offer is made here: the hub does not make it again.
    auto& data = GameData::Get().save_fish_data;
    data->play_tutorial = true;
    data->delay_tutorial = true;
    GameData::SaveAtEndOfFrame();
}

void SaveFishScene::Pay() {
    if (closing_) return;
    // Any other result leaves the buttons and the countdown as they were.
    if (SaveFishHelper::PayDelay() != SaveFishHelper::Pay::Paid) return;
    ShowRunning();
    if (mx::Node* remain = Part("remain_label_bg/remain_label"))
        if (auto* label = remain->GetComponent<UIRemainLabel>())
            label->SetString(GameData::Get().save_fish_data->real_end_ticks, [this] { CloseScreen(); });
}

void SaveFishScene::CloseScreen() {
    // The buttons, the back key, the countdown and the end of the cut can all arrive here; the
    // first one wins.
    if (closing_) return;
    closing_ = true;
    ReleaseLock();
    // EventScreenScope brings the hub back; the helper redraws its button on "Closed".
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}

// The id is taken by value because the routine outlives the caller's string. An id of "abc" loads
// "abc.prefab" from "save_fish_abc.assetbundle".
mx::Routine SaveFishScene::CreateFish(std::string string_fish, mx::Node* parent) {
    mx::Weak<mx::Node> holder(parent);
    const std::string bundle = "save_fish_" + string_fish + ".assetbundle";
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kFishWaitSeconds, there);
        co_await load;
    }
    mx::Node* at = holder.Get();
    // The screen may have closed during the load, or the bundle may not have come in time; either
    // way `fish` stays null and CompletionCheck skips the cut.
    if (!at || !*there) co_return;
    auto model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, string_fish + ".prefab");
    if (!model) {
        mx::log::Warningf("{} {} holds no {}.prefab; no fish in the net", kTag, bundle, string_fish);
        co_return;
    }
    mx::Node* made = model->Instantiate(at);
    fish = made->GetComponentInChildren<mx::SkeletalGraphic>(true);
}

mx::Routine SaveFishScene::BubbleRunning(mx::Node* bubble) {
    mx::Weak<mx::Node> weak(bubble);
    // Offsets are measured from this fixed height, so repeated rounds do not add up to a drift.
    // One round takes 7.5 seconds: four for moving and 3.5 for resting.
    const float y0 = bubble->position.y;
    // Up, back, down, back: one second each, with rests between.
    const float steps[][2] = {{20, 1}, {0, 0.5f}, {-20, 1}, {0, 1}};
    while (true) {
        for (const auto& [dy, rest] : steps) {
            mx::Node* b = weak.Get();
            // Hiding "paopao", as CompletionCheck does, ends the loop at its next step.
            if (!b || !b->ActiveInHierarchy()) co_return;
            mx::DOLocalMoveY(b, y0 + dy, 1);
            co_await mx::WaitSeconds(1 + rest);
        }
    }
}
