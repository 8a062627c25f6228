/*
 * Builds the battle pass ladder and plays the points won since it was last shown. StartBattlePass
 * prepares the layout and starts a routine that builds the tier items with input locked, draws the
 * record and passes on to PlayPoints. Claims go through MyBattlePassHelper, which changes the
 * record; the screen then redraws the tier, floats its icons and moves the big prize's bar. Bought
 * prizes queue in owed_popups_ and open one at a time, and Close hands over those still waiting.
 * The screen's own config_ holds the round's fishes beside the table's numbers.
 */
#include "events/season/BattlePassScene.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyLoadingHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/FishHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/App.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/season/EventScreenScope.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemExtension.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "framework/StringExtension.hpp"
#include "framework/TransformExtension.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIExtensions.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreHelper.hpp"

using namespace scenebinding;

namespace {

constexpr std::string_view kTag = "[BattlePass]";

// Answers null when the template is not found, so the caller has to check before using the node.
mx::Node* Instantiate(std::string_view name, mx::Node* parent) {
    auto t = LoaderHelper::GetAsset<mx::Template>(name);
    return t ? t->Instantiate(parent) : nullptr;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The width the sea and the items take: the screen's width in canvas units, at least the
// reference width.
float WideWidth() {
    const mx::App* app = mx::App::Current();
    if (!app || app->ScreenHeight() <= 0) return 1080;
    // A 1200 by 1600 screen gives 0.75 * 1920 = 1440 units; 1080 by 2400 gives 864, which is
    // raised to 1080.
    const float w = static_cast<float>(app->ScreenWidth()) / static_cast<float>(app->ScreenHeight()) * 1920.f;
    return std::max(w, 1080.f);
}

// The top inset in the canvas units of the node's canvas.
float TopInset(mx::Node* node) {
    float scale = 1;
    if (auto* scaler = node ? node->GetComponentInParent<mx::CanvasScaler>() : nullptr) scale = scaler->ScaleFactor();
    // Written as a negation so that NaN is caught along with 0 and negative scales, which must not
    // reach the division. An inset of 90 px at scale 1.5 is 60 units.
    if (!(scale > 0)) scale = 1;
    return ScreenSizeHelper::ScreenOffsetTop() / scale;
}

// A drawn copy of an icon (its texts as set in code too) under parent, at the same place.
mx::Node* CloneIcon(const mx::Node* source, mx::Node* parent) {
    mx::Node* copy = mx::InstantiateCopy(source, parent);
    if (!copy) return nullptr;
    const auto from = source->GetComponentsInChildren<mx::Label>(true);
    const auto to = copy->GetComponentsInChildren<mx::Label>(true);
    // Labels pair up by their order in the two trees, inactive ones included; the shorter list
    // bounds the loop.
    for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
        to[i]->SetText(from[i]->GetText());
        to[i]->SetColor(from[i]->GetColor());
    }
    // Taken in world space because the copy hangs under another parent, where the source's local
    // position would mean a different spot.
    copy->SetWorldPosition(source->WorldPosition());
    copy->scale = source->LossyScale();
    return copy;
}

// Turns a world point into the space of the node's parent, which is what a local move expects;
// without a parent the two are the same.
mx::Vec3 LocalOf(mx::Node* node, mx::Vec3 world) {
    const mx::Vec2 p = node->Parent() ? node->Parent()->InverseTransformPoint({world.x, world.y})
                                      : mx::Vec2{world.x, world.y};
    return {p.x, p.y, 0};
}

}  // namespace

// The height of the bar's lower end above the bottom of the list, with k of n tiers reached. For h
// = 200 and n = 10, k = 0 gives 2000 + 200 = 2200, k = 3 gives 1400 + 100 = 1500, the middle of an
// item, and k = 10 gives 10.
float BattlePassScene::BarBottom(float h, int n, int k) {
    const float base = h * static_cast<float>(n - k);
    if (k <= 0) return base + h;
    if (k >= n) return base + 10;
    return base + h / 2;
}

void BattlePassScene::Start() {
    BaseScene::Start();
    // The sea animation reaches the top of a tall screen and the sides of a wide one.
    mx::Node* canvas = node()->Find("main_canvas");
    mx::Node* group = node()->Find(kAnimationGroupPath);
    if (!canvas || !group) return;
    const float height = group->RectSize().y;
    const float width = canvas->RectSize().x;
    // Sizes of 0 are turned away because the height divides below. A canvas 1440 wide stretches
    // the group by 1.33; a group 1920 high under an inset of 96 is stretched by 2016 / 1920 =
    // 1.05.
    if (height <= 0 || width <= 0) return;
    group->scale.x = width / 1080.f;
    group->scale.y = (TopInset(group) + height) / height;
}

void BattlePassScene::OnDestroy() {
    // Cleared only while it still points here, so that a newer screen that has registered itself
    // is not lost.
    if (MyBattlePassHelper::open_scene == this) MyBattlePassHelper::open_scene = nullptr;
    // A screen destroyed during the build may not get to its own StopLoading, and the loading sign
    // would stay up after it.
    if (low_tier_ && !ready_) MyLoadingHelper::StopLoading();
    BaseScene::OnDestroy();
}

void BattlePassScene::StartBattlePass(HomeScene* /*home_scene*/, const BattlePassConfig& battle_pass_config,
                                      BattlePassData* /*battle_pass_data*/, std::function<void()> running_call,
                                      std::function<void()> close_call) {
    // The record is read through the helper at each step: it may be replaced meanwhile.
    MyBattlePassHelper::open_scene = this;
    // A copy, because the routine writes the round's fishes into it; the caller's table stays as
    // it is.
    config_ = battle_pass_config;
    running_call_ = std::move(running_call);
    close_call_ = std::move(close_call);
    low_tier_ = !SystemInfoHelper::IsHighEquipment();
    // 1.
    const float wide = WideWidth();
    for (std::string_view path : {"bg_progress/sea", "bg_progress/progress/bolang"})
        if (mx::Node* n = node()->Find(std::string(kContentPath) + "/" + std::string(path))) n->size.x = wide;
    // 2.
    if (mx::Node* scroll = node()->Find(kScrollPath)) {
        // The move shifts the lower edge down too, so the bottom offset is set after it, not
        // before.
        scroll->position.y -= TopInset(scroll);
        scroll->SetOffsetMin({scroll->OffsetMin().x, kBottomOffset});
    }
    // 3.
    if (low_tier_) {
        SetActive(node(), "background_canvas/root/qipao", false);
        SetActive(node(), std::string(kContentPath) + "/bg_progress/progress/bolang/qpgd", false);
        for (std::string_view path :
             {"main_canvas/root/BigrewardRoot/left", "main_canvas/root/BigrewardRoot/right",
              "main_canvas/root/BGRoot/bg_animation/sea", "main_canvas/root/BGRoot/fox", "main_canvas/root/BGRoot/monkey"})
            if (mx::Node* n = node()->Find(path))
                if (auto* art = n->GetComponent<mx::SkeletalGraphic>()) art->Freeze();
    }
    // 4.
    StartRoutine(StartBattlePassRunning());
}

void BattlePassScene::SetCanvases(bool on) {
    for (mx::Canvas* canvas : node()->GetComponentsInChildren<mx::Canvas>(true)) canvas->enabled = on;
}

// build_lock_ keeps the id of the one lock this screen has taken and is empty while there is none.
// Repeated calls with the same value therefore neither stack locks nor release one twice.
void BattlePassScene::SetInteractive(bool on) {
    if (on) {
        if (!build_lock_.empty()) DeleteGraphicRaycaster(std::exchange(build_lock_, std::string()));
    } else if (build_lock_.empty()) {
        build_lock_ = AppendGraphicRaycaster();
    }
}

void BattlePassScene::CenterOn(int tier, float seconds) {
    if (items_.empty()) return;
    const int last = static_cast<int>(items_.size()) - 1;
    // The clamp lets a finished pass, whose normal_index equals the tier count, centre on its last
    // item.
    mx::Node* item = items_[static_cast<std::size_t>(std::clamp(tier, 0, last))].Get();
    if (!item) return;
    // Items just added or resized have no final place until the layout is rebuilt, and the
    // centring measures that place.
    if (mx::Node* content = content_.Get()) mx::LayoutRebuilder::ForceRebuild(content);
    TransformExtension::CenterToSelected(item, seconds);
}

// Either ends here with no points to play or goes on into PlayPoints. Each way out sets ready_ and
// releases the lock taken at the start; a new early return has to do both, or the screen stays
// untappable.
mx::Routine BattlePassScene::StartBattlePassRunning() {
    // Step 1: nothing is drawn or tappable while the ladder is built.
    SetCanvases(false);
    // Taken before the first wait, so no tap can reach an item that is only half set up.
    SetInteractive(false);
    if (mx::Node* bubbles = node()->Find("background_canvas/root/qipao"))
        if (BackgroundCanvasUI && BackgroundCanvasUI->Canvas)
            ParticleSystemExtension::UpdateSortingOrderLayer(bubbles, BackgroundCanvasUI->Canvas->sorting_order + 1);
    const BattlePassData* data = MyBattlePassHelper::Data();
    const int round = data ? data->round_number : 0;
    for (BattlePassBigRewardConfig& prize : config_.big_rewards_configs) prize.RandomFish(round);
    mx::Node* progress_root = node()->Find("main_canvas/root/BGRoot/ProgressRoot");
    if (progress_root) {
        TransformExtension::FindType(progress_root, "bg_jdt", level_progress_);
        level_label_ = LabelAt(progress_root, "level_label");
        progress_label_ = LabelAt(progress_root, "progress_label");
    }
    // The fishes drawn for each tier are kept in the record and copied over the table's rewards.
    // An entry whose tier the table does not have is skipped, since its index would run past the
    // vector.
    if (data)
        for (const BattlePassItemData& item : data->item_datas)
            if (item.index >= 0 && item.index < static_cast<int>(config_.battle_pass_configs.size())) {
                auto& tier = config_.battle_pass_configs[static_cast<std::size_t>(item.index)];
                tier.normal_rewards.string_fish = item.normal_string_fish;
                tier.video_rewards.string_fish = item.video_string_fish;
            }
    if (low_tier_) MyLoadingHelper::ShowLoading();
    OnClick(node(), kClosePath, [this] { Close(); });
    OnClick(node(), kHelpPath, [] { MyBattlePassHelper::ViewTutorialScene(); });
    if (mx::Node* date = node()->Find(kDatePath)) {
        auto* label = date->GetComponent<UIRemainLabel>();
        if (!label) label = date->AddComponent<UIRemainLabel>();
        // Close can come from this label's callback as well as from the close button; closed_
        // makes the second call do nothing.
        if (data) label->SetString(data->limit_ticks, [this] { Close(); });
    }
    auto item_template = LoaderHelper::GetAsset<mx::Template>(kItemTemplate);
    mx::Node* content = node()->Find(kContentPath);
    content_ = content;
    bar_ = content ? content->Find("bg_progress/progress") : nullptr;
    sea_ = content ? content->Find("bg_progress/sea") : nullptr;
    ship_ = content ? content->Find("bg_progress/progress/ship") : nullptr;
    tier_count_ = static_cast<int>(config_.battle_pass_configs.size());
    // The number of tiers already reached, from 0 to tier_count_. The clamp covers a record whose
    // index lies beyond the present table.
    const int k = data ? std::clamp(data->normal_index, 0, tier_count_) : 0;
    if (!item_template) mx::log::Errorf("{} no {}; the ladder shows no tiers", kTag, kItemTemplate);
    // The ship shows only part of the way: hidden before the first tier is reached and once all of
    // them are.
    if (mx::Node* ship = ship_.Get()) ship->SetActive(k > 0 && k < tier_count_);
    for (int i = 0; i < tier_count_ && item_template && content; ++i) {
        mx::Node* item = item_template->Instantiate(content);
        if (i == 0 && item->size.y > 0) item_height_ = item->size.y;  // the bar is measured in items
        item->AddComponent<ScrollViewItemCulling>();
        UpdateBattlePassItemByReward(item, i);
        UpdateBattlePassItem(item, i);
        items_.emplace_back(item);
        // On a weaker device one item is built per frame, which spreads the work while the loading
        // sign shows.
        if (low_tier_) co_await mx::EndOfFrame();
    }
    // The bar hangs from the top of the built list down to the last reached tier.
    if (content) mx::LayoutRebuilder::ForceRebuild(content);
    const float bottom = BarBottom(item_height_, tier_count_, k);
    // The bar and the sea share one top and one bottom and differ only by kSeaBelowBar, the same
    // distance PlayPoints keeps when it moves them.
    for (auto [weak, offset] : {std::pair{bar_, 0.f}, std::pair{sea_, -kSeaBelowBar}})
        if (mx::Node* n = weak.Get()) {
            n->SetOffsetMax({n->OffsetMax().x, 0});
            n->SetOffsetMin({n->OffsetMin().x, bottom + offset});
        }
    SetUpBigReward();
    co_await mx::EndOfFrame();

    // Step 2.
    data = MyBattlePassHelper::Data();
    if (data && data->normal_index < tier_count_) {
        const int total = config_.battle_pass_configs[static_cast<std::size_t>(std::max(0, data->normal_index))].total_number;
        // Tiers are 0-based but shown from 1: normal_index 2 reads as level 3. With every tier
        // reached the label stays at the tier count, the bar is full and its number is blank.
        if (level_label_) level_label_->SetText(std::to_string(data->normal_index + 1));
        if (level_progress_) {
            level_progress_->SetMaxValue(static_cast<float>(total));
            level_progress_->SetValue(static_cast<float>(std::min(data->reward_number, total)));
        }
    } else {
        if (level_label_) level_label_->SetText(std::to_string(tier_count_));
        if (level_progress_) level_progress_->SetProgress(1);
        if (progress_label_) progress_label_->SetText("");
    }
    co_await mx::EndOfFrame();

    // Step 3.
    BackgroundHelper::Get()->ClearBackground();
    // The canvases come on only now, with the items, the bar and the labels already in place, so
    // the player does not see the ladder grow.
    SetCanvases(true);
    if (low_tier_) MyLoadingHelper::StopLoading();
    CenterOn(data ? data->normal_index : 0, 0);
    if (running_call_) running_call_();
    // Points bought a prize while no screen was open to show it: it is bought now.
    {
        BattlePassClaim owed;
        // The purchase changes the record that the prize area reads, so SetUpBigReward runs a
        // second time after it.
        if (MyBattlePassHelper::BuyOwedPrize(owed)) {
            owed_popups_.push_back(owed);
            OpenPrizePopup();
            SetUpBigReward();
        }
    }
    data = MyBattlePassHelper::Data();
    // No points wait to be played in, so the screen opens for taps at once.
    if (!data || data->next_reward_number < 1) {
        ready_ = true;
        SetInteractive(true);
        co_return;
    }
    co_await mx::WaitSeconds(0.5);
    co_await PlayPoints();
}

// Shows the new points in two passes: first the level bar fills through the reached tiers, then
// those tiers light up while the long bar moves down the ladder. Input stays locked for both, so
// no claim can redraw an item in the middle.
mx::Routine BattlePassScene::PlayPoints() {
    // Step 4.
    if (mx::Node* ship = ship_.Get(); ship && !ship->ActiveSelf()) ship->SetActive(true);
    const BattlePassData* data = MyBattlePassHelper::Data();
    if (!data || data->normal_index >= tier_count_) {
        ready_ = true;
        SetInteractive(true);
        co_return;
    }
    // Taken before PlayInPoints, which changes the record; the bar has to start from the value the
    // player last saw.
    const int shown_before = data->reward_number;
    // The record takes all of it now; what follows only shows it.
    const BattlePassFill fill = MyBattlePassHelper::PlayInPoints();
    MyAudioHelper::PlayLoop("progress_up", 10);
    auto total_of = [this](int tier) {
        return config_.battle_pass_configs[static_cast<std::size_t>(tier)].total_number;
    };
    // Say the bar showed 6 of 10 and the fill reached that tier with reward_number 5 of 20: the
    // bar runs from 6 to 10, drops to 0, the label goes up by one, and then it runs from 0 to 5.
    if (level_progress_ && !fill.reached.empty()) level_progress_->SetValue(static_cast<float>(shown_before));
    for (int tier : fill.reached) {
        if (level_progress_) {
            level_progress_->SetMaxValue(static_cast<float>(total_of(tier)));
            level_progress_->DoValue(static_cast<float>(total_of(tier)), kFillSeconds);
        }
        co_await mx::WaitSeconds(kFillSeconds);
        // After tier 0 the label reads 2, the next tier counted from 1. After the last tier there
        // is nothing to move on to, so the bar stays full and the label stays as it is.
        if (tier + 1 < tier_count_) {
            if (level_progress_) level_progress_->SetValue(0);
            if (level_label_) level_label_->SetText(std::to_string(tier + 2));
            MyAudioHelper::PlaySound("bp_shengji");
        }
    }
    // The waits above may have seen the record replaced, so it is fetched again; a null record
    // counts as finished and leaves the bar alone.
    data = MyBattlePassHelper::Data();
    const int now_index = data ? data->normal_index : tier_count_;
    if (now_index < tier_count_) {
        const int total = total_of(now_index);
        if (level_label_) level_label_->SetText(std::to_string(now_index + 1));
        if (level_progress_) {
            level_progress_->SetMaxValue(static_cast<float>(total));
            level_progress_->DoValue(static_cast<float>(std::min(fill.reward_number, total)), kFillSeconds);
        }
    }
    // The tiers just reached light up, one a second.
    for (int j : fill.reached) {
        // items_ is empty when the item template was missing; the sounds and the bar then play
        // without an item.
        mx::Node* item = j < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(j)].Get() : nullptr;
        if (item) {
            MyAudioHelper::PlaySound("bp_dianliang");
            UpdateBattlePassItem(item, j);
            // The update just before decides which claim buttons show, so it has to come first;
            // only the active ones pop up from scale 0 to 1.
            for (std::string_view button : {"button_video", "button_collect"})
                if (mx::Node* b = item->Find(button); b && b->ActiveSelf()) {
                    b->scale = {0, 0, 1};
                    mx::DOScale(b, 1.f, 0.5f);
                }
        }
        if (j + 1 < static_cast<int>(items_.size())) CenterOn(j + 1, 0.5f);
        MyAudioHelper::PlaySound("bp_zhuanbian");
        const int k = j + 1;
        const float bottom = BarBottom(item_height_, tier_count_, k);
        if (mx::Node* bar = bar_.Get()) {
            auto& move = mx::DOOffsetMinY(bar, bottom, kBarSeconds);
            // At the last tier the ship goes once the bar has arrived. It is held weakly, because
            // the screen may close while the bar still moves.
            if (k >= tier_count_) {
                mx::Weak<mx::Node> ship(ship_);
                move.OnComplete([ship] {
                    if (mx::Node* s = ship.Get()) s->SetActive(false);
                });
            }
        }
        if (mx::Node* sea = sea_.Get()) mx::DOOffsetMinY(sea, bottom - kSeaBelowBar, kBarSeconds);
        co_await mx::WaitSeconds(1);
    }
    ready_ = true;
    SetInteractive(true);
}

// Fills the two reward rows of an item from config_: one icon per booster line and one more for
// collect points above 0. The round's fishes are not drawn here.
void BattlePassScene::UpdateBattlePassItemByReward(mx::Node* item, int tier) {
    const BattlePassItemConfig& config = config_.battle_pass_configs[static_cast<std::size_t>(tier)];
    struct Side {
        std::string_view container;
        const BattlePassRewardConfig* reward;
        bool free;
    };
    for (const Side& side : {Side{"normal_rewards", &config.normal_rewards, true},
                             Side{"video_rewards", &config.video_rewards, false}}) {
        mx::Node* container = item->Find(side.container);
        if (!container) continue;
        // The old icons go first, so a second call replaces them and does not add to them.
        TransformExtension::DestroyChild(container);
        auto add = [&](const std::string& name, int number) {
            mx::Node* icon = Instantiate(name, container);
            if (!icon) {
                mx::log::Warningf("{} no {}; tier {} shows it without its icon", kTag, name, tier + 1);
                return;
            }
            if (mx::Label* label = LabelAt(icon, "number")) {
                label->SetText(StringExtension::ToLongString(number));
                if (side.free)
                    label->SetColor({kFreeIconColor[0], kFreeIconColor[1], kFreeIconColor[2], kFreeIconColor[3]});
            }
        };
        // The template's name is built from the booster's: "booster_coins" asks for
        // battle_pass_reward_booster_coins_ui.prefab. A new kind of booster needs a template under
        // such a name, or it is listed without an icon.
        for (const BoosterConfig& line : side.reward->booster_configs)
            add("battle_pass_reward_" + line.booster + "_ui.prefab", line.number);
        if (side.reward->reward_collect > 0) add("battle_pass_reward_level_exp_ui.prefab", side.reward->reward_collect);
    }
}

// Draws an item's claim state from the record alone, so it can be called again after any change to
// the record.
void BattlePassScene::UpdateBattlePassItem(mx::Node* item, int tier) {
    const BattlePassData* data = MyBattlePassHelper::Data();
    const int index = data ? data->normal_index : 0;
    item->size.x = WideWidth();
    mx::Node* next = item->Find("next_level");
    const std::string level = std::to_string(tier + 1);
    SetText(next, "default/label", level);
    SetText(next, "light/label", level);
    if (auto* complex = next ? next->GetComponent<UIComplex>() : nullptr) complex->SetState(tier >= index);
    // With normal_index 3, tiers 0 to 2 are reached. Tier 1 shows its collect button while it is
    // listed in normal_indexs and collect_get once it is not; tier 3 shows neither. The video side
    // works the same way with video_indexs.
    const bool collect = data && Contains(data->normal_indexs, tier);
    const bool video = data && Contains(data->video_indexs, tier);
    SetActive(item, "button_collect", collect);
    SetActive(item, "collect_get", !collect && tier < index);
    SetActive(item, "button_video", video);
    SetActive(item, "video_get", !video && tier < index);
    if (mx::Button* b = ButtonAt(item, "button_collect")) {
        // The item is updated again after a claim, so the old listener is removed first, or one
        // tap would run the claim twice.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, tier] { ClaimFree(tier); });
    }
    if (mx::Button* b = ButtonAt(item, "button_video")) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, tier] { ClaimVideo(tier); });
    }
}

void BattlePassScene::ClaimFree(int tier) {
    // closed_ turns away taps that land after Close was called but before the screen is gone.
    if (closed_ || tier < 0 || tier >= static_cast<int>(items_.size())) return;
    BattlePassClaim claim = MyBattlePassHelper::ClaimFree(tier);
    if (!claim.paid) return;  // claimed already: a second tap does nothing
    ShowClaim(tier, false, std::move(claim));
}

void BattlePassScene::ClaimVideo(int tier) {
    if (closed_) return;
    // No claim comes back from this call to be shown, unlike in ClaimFree.
    MyBattlePassHelper::WatchVideo(tier);
}

void BattlePassScene::ShowClaim(int tier, bool video, BattlePassClaim claim) {
    // Queued now and not when the animation ends, so that Close still finds the prize if the
    // screen goes in between.
    if (claim.bought) owed_popups_.push_back(claim);
    mx::Node* item = tier < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(tier)].Get() : nullptr;
    // Without an item there is nothing to animate, so a queued prize opens straight away.
    if (!item) {
        OpenPrizePopup();
        return;
    }
    UpdateBattlePassItem(item, tier);
    StartRoutine(CollectBoosters(item->Find(video ? "video_rewards" : "normal_rewards"), std::move(claim)));
}

// Shows a claim that is already credited: the icons rise, then the big prize's bar takes the
// collect points. Cutting it short loses only the picture; a bought prize whose popup has not
// opened is still in owed_popups_.
mx::Routine BattlePassScene::CollectBoosters(mx::Weak<mx::Node> reward_layouts, BattlePassClaim claim) {
    co_await mx::EndOfFrame();
    MyAudioHelper::PlaySound("bp_claim_reward");
    // The icons float off the top overlay; the boosters were credited at the tap.
    if (mx::Node* container = reward_layouts.Get()) {
        UIEffectHelper* top = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
        mx::Node* overlay = top && top->UICanvas ? top->UICanvas->node() : nullptr;
        // Listed up front and held weakly, because the pauses between the icons give a redraw or a
        // close time to destroy them.
        std::vector<mx::Weak<mx::Node>> icons;
        // A child marked for destroying can still be in the list, so such icons are left out.
        for (mx::Node* icon : TransformExtension::GetChilds(container))
            if (!icon->IsPendingDestroy()) icons.emplace_back(icon);
        for (const mx::Weak<mx::Node>& weak : icons) {
            mx::Node* icon = weak.Get();
            if (icon && overlay) {
                if (mx::Node* copy = CloneIcon(icon, overlay)) {
                    UIExtensions::DOGraphicFade(copy, 1.f, 0.f, 1.f);
                    // The copy hangs under the overlay and not under this screen, so the end of
                    // its move has to destroy it. It rises 2 world units in the same second in
                    // which it fades.
                    mx::Weak<mx::Node> gone(copy);
                    mx::DOLocalMove(copy, LocalOf(copy, copy->WorldPosition() + mx::Vec3{0, 2, 0}), 1.f)
                        .OnComplete([gone] {
                            if (mx::Node* c = gone.Get()) mx::Destroy(c);
                        });
                }
            }
            co_await mx::WaitSeconds(0.05);
        }
    }
    // A reward without collect points leaves the prize bar alone, and so does a claim that bought
    // nothing when no prize is on offer any more.
    if (claim.collect <= 0 || (!claim.bought && !MyBattlePassHelper::OfferedPrize())) co_return;
    if (claim.bought) {
        // The bar fills to the prize it bought, the popup shows it, the next comes in.
        if (big_reward_progress && reward_fish && reward_fish->ActiveSelf()) {
            const int terms = config_.big_rewards_configs[static_cast<std::size_t>(claim.prize_index)].terms_of_exchange;
            big_reward_progress->SetMaxValue(static_cast<float>(terms));
            big_reward_progress->DoValue(static_cast<float>(terms), 0.5f);
            co_await mx::WaitSeconds(0.5);
        }
        OpenPrizePopup();
        co_await mx::NextFrame();
        // With two prizes, buying index 0 brings in index 1; buying index 1 keeps that one on show
        // with its got marks, as nothing follows.
        const bool last = claim.prize_index + 1 >= static_cast<int>(config_.big_rewards_configs.size());
        ShowPrize(last ? claim.prize_index : claim.prize_index + 1, last);
        if (last) co_return;
        // The next prize's bar fills from empty with the points left over.
        if (big_reward_progress) big_reward_progress->SetValue(0);
        co_await UpdateBigRewardProgress();
        co_return;
    }
    co_await UpdateBigRewardProgress();
}

// Moves the prize bar to the record's collect points and returns when the move is done, so a
// caller that awaits it goes on with the bar at rest.
mx::Routine BattlePassScene::UpdateBigRewardProgress() {
    if (!reward_fish || !reward_fish->ActiveSelf() || !big_reward_progress) co_return;
    const std::optional<BattlePassBigRewardConfig> prize = MyBattlePassHelper::OfferedPrize();
    const BattlePassData* data = MyBattlePassHelper::Data();
    if (!prize || !data) co_return;
    const float terms = static_cast<float>(prize->terms_of_exchange);
    big_reward_progress->SetMaxValue(terms);
    // Capped at the price: 130 points towards a prize of 100 show a full bar.
    big_reward_progress->DoValue(std::min(data->collect_number, terms), 0.5f);
    co_await mx::WaitSeconds(0.5);
}

// Can be called repeatedly: it looks the nodes up afresh and ends by drawing the prize the record
// now points to.
void BattlePassScene::SetUpBigReward() {
    mx::Node* root = node()->Find(kBigRewardPath);
    if (!root) return;
    reward_fish = root->Find("reward_fish");
    TransformExtension::FindType(root, "progress_bg", big_reward_progress);
    reward_coin = root->Find("reward_coin");
    reward_diamand = root->Find("reward_diamand");
    reward_coin_got = root->Find("reward_coin/got_it");
    reward_diamand_got = root->Find("reward_diamand/got_it");
    reward_fish_got = root->Find("reward_fish/got_it");
    reward_coin_label = LabelAt(root, "reward_coin/number_label");
    reward_diamand_label = LabelAt(root, "reward_diamand/number_label");
    const int count = static_cast<int>(config_.big_rewards_configs.size());
    if (count == 0) return;
    const BattlePassData* data = MyBattlePassHelper::Data();
    const int index = data ? data->current_show_fish_index : 0;
    // With two prizes, indexes 0 and 1 are still to be bought, and 2 means both are; the last
    // prize is then shown as taken.
    if (index >= 0 && index < count)
        ShowPrize(index, false);
    else
        ShowPrize(count - 1, true);
}

void BattlePassScene::ShowPrize(int index, bool all_taken) {
    if (index < 0 || index >= static_cast<int>(config_.big_rewards_configs.size())) return;
    const BattlePassBigRewardConfig& prize = config_.big_rewards_configs[static_cast<std::size_t>(index)];
    const BattlePassData* data = MyBattlePassHelper::Data();
    auto shown = [](mx::Node* n, bool on) {
        if (n) n->SetActive(on);
    };
    shown(reward_fish, true);
    if (big_reward_progress) big_reward_progress->node()->SetActive(true);
    // The coin and diamond parts start hidden unless all prizes are taken; the loop over the
    // prize's lines turns on those it has. This order matters, since hiding them afterwards would
    // undo the loop.
    shown(reward_coin, all_taken);
    shown(reward_diamand, all_taken);
    shown(reward_coin_got, all_taken);
    shown(reward_diamand_got, all_taken);
    shown(reward_fish_got, all_taken);
    // Later siblings draw on top, so the mark is moved to the end to lie over the picture.
    if (all_taken && reward_fish_got) reward_fish_got->SetAsLastSibling();
    for (const BoosterConfig& line : prize.booster_configs) {
        const bool coins = line.booster == BoosterHelper::kCoins;
        shown(coins ? reward_coin : reward_diamand, true);
        if (mx::Label* label = coins ? reward_coin_label : reward_diamand_label)
            label->SetText(mx::Formatter::Format("x{0}", line.number));
    }
    if (big_reward_progress) {
        // The maximum is set before the value, so the value is measured against this prize and not
        // the one shown before.
        big_reward_progress->SetMaxValue(static_cast<float>(prize.terms_of_exchange));
        big_reward_progress->SetValue(data ? (all_taken ? data->collect_number
                                                        : std::min(data->collect_number,
                                                                   static_cast<float>(prize.terms_of_exchange)))
                                           : 0.f);
    }
    // The previous fish goes at once; current_fish stays empty until InstantiateFish has the new
    // model.
    if (mx::Node* old = current_fish.Get()) mx::Destroy(old);
    current_fish.Reset();
    if (reward_fish) StartRoutine(InstantiateFish(reward_fish, prize.string_fish));
}

// The name is taken by value, because the coroutine goes on after ShowPrize, whose string belongs
// to config_, has returned.
mx::Routine BattlePassScene::InstantiateFish(mx::Node* reward_background_transform, std::string string_fish) {
    if (string_fish.empty()) co_return;
    const FishConfig* config = MyAquariumHelper::GetFishConfig(string_fish);
    // A fish without a config, or with a view_scale of 0 or less, is drawn at 1, so it neither
    // vanishes nor flips.
    const float view_scale = config && config->view_scale > 0 ? config->view_scale : 1.f;
    mx::Weak<BattlePassScene> self(this);
    // Named first: a capturing lambda inside the co_await would be destroyed twice (GCC 12).
    mx::Routine create = FishHelper::CreateFish(string_fish, reward_background_transform, {0, 0, 0},
                                    [self, view_scale](mx::Node* model) {
                                        BattlePassScene* s = self.Get();
                                        if (!s) return;
                                        // Moved to the front of the siblings, so the other parts
                                        // of the prize draw over the fish.
                                        model->SetAsFirstSibling();
                                        model->size = {kFishBox, kFishBox};
                                        model->AddComponent<ViewFish>();
                                        // The picture's own rect fits the box; the fish's view
                                        // scale then sizes it as every fish screen does.
                                        float fit = 1;
                                        // fit starts at 1, so a small picture is not enlarged, and
                                        // the largest child decides. With a box of 300, a child of
                                        // 600 by 200 gives 0.5, and a view_scale of 1.2 makes k
                                        // 0.6.
                                        for (std::size_t i = 0; i < model->ChildCount(); ++i) {
                                            const mx::Vec2 size = model->GetChild(i)->size;
                                            if (size.x > 0 && size.y > 0)
                                                fit = std::min(fit, kFishBox / std::max(size.x, size.y));
                                        }
                                        const float k = fit * view_scale;
                                        model->scale = {k, k, 1};
                                        s->current_fish = model;
                                    });
    co_await create;
}

void BattlePassScene::OpenPrizePopup() {
    // One popup at a time: the callback at its end clears the flag and calls this method again,
    // which works the queue off in order.
    if (popup_open_ || owed_popups_.empty()) return;
    BattlePassClaim claim = owed_popups_.front();
    // Taken off the queue before the popup opens, or Close, which shows what is still queued,
    // would show it a second time.
    owed_popups_.erase(owed_popups_.begin());
    std::vector<std::string> fishes;
    if (!claim.prize_fish.empty()) fishes.push_back(claim.prize_fish);
    popup_open_ = true;
    mx::Weak<BattlePassScene> self(this);
    // Its lines and fish are pending already: the popup pays them at its OK.
    MyDirtyHelper::CollectBoosters(claim.prize_lines, fishes,
                                   [self] {
                                       if (BattlePassScene* s = self.Get()) {
                                           s->popup_open_ = false;
                                           s->OpenPrizePopup();
                                       }
                                   },
                                   true);
}

void BattlePassScene::Close() {
    if (closed_) return;
    closed_ = true;
    // A screen with an EventScreenScope gives the hub back through it; without one, the aquarium
    // and the background are restored here.
    if (EventScreenScope* scope = EventScreenScope::Of(this))
        scope->Release();
    else {
        MyAquariumHelper::UpdateVisable(true);
        SystemInfoHelper::RevertBackground();
    }
    // Cleared before the callback runs, so code called from it does not find a closing screen as
    // the open one.
    if (MyBattlePassHelper::open_scene == this) MyBattlePassHelper::open_scene = nullptr;
    // Moved into a local that owns the callback while it runs; one that was not set tests false
    // and is skipped.
    if (auto close = std::move(close_call_)) close();
    MySceneManager::GetDefault()->Close(this);
    // A prize bought whose popup did not come yet comes now, over the hub.
    for (const BattlePassClaim& claim : std::exchange(owed_popups_, {})) {
        std::vector<std::string> fishes;
        if (!claim.prize_fish.empty()) fishes.push_back(claim.prize_fish);
        MyDirtyHelper::CollectBoosters(claim.prize_lines, fishes, nullptr, true);
    }
    GameData& game = GameData::Get();
    // The count is set to 0 in the same step that hands it over, so the same shells cannot be
    // added twice; the save comes after both changes.
    ShellStoreHelper::AppendBoosterShell(std::exchange(game.remain_diamand, 0));
    GameData::SaveAtEndOfFrame();
}
