/*
 * Runs the popup: fills five reusable rows from the saved progress, takes a claim, then plays the
 * flight, the connecting line or page turn and the bar. A claim is credited and saved before its
 * animation starts, so the routines only catch up with the record. Two routines run side by side
 * after a claim, one for the claimed row and one that brings in the next, and their wait times are
 * matched. Callbacks hold the screen weakly, since it may close while a video, a flight or a delay
 * is pending. The raycast token is held from the claim until the next row is ready.
 */
#include "events/rewards/EndlessTreasureScene.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/rewards/EndlessTreasureData.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/EndlessTreasureItem.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRemainLabel.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "services/MyAdHelper.hpp"

namespace {

mx::CanvasGroup* Group(mx::Node* n) {
    if (!n) return nullptr;
    auto* group = n->GetComponent<mx::CanvasGroup>();
    return group ? group : n->AddComponent<mx::CanvasGroup>();
}

// Every image of a line (its rope dots) at one opacity.
void LineAlpha(mx::Node* line, float alpha) {
    if (!line) return;
    for (mx::Image* image : line->GetComponentsInChildren<mx::Image>(true)) {
        mx::Color c = image->GetColor();
        // Changes the alpha alone, so the dots keep their own colour.
        c.a = alpha;
        image->SetColor(c);
    }
}

// The views point at string literals from FlightOf, so they stay valid for as long as a routine
// needs them.
struct Flight {
    std::string_view target;
    std::string_view sound;
    std::string_view icon;
};

Flight FlightOf(int type) {
    switch (type) {
        case 3:
            return {"main_canvas/root/background/progress_bg/icon", "add_exp",
                    "reward_fly_booster_endless_collect_ui.prefab"};
        case 2:
            return {"main_canvas/root/boosters/booster_shell", "coin_shengcheng", "reward_fly_booster_shell_ui.prefab"};
        default:
            return {"main_canvas/root/boosters/booster_coins", "coin_shengcheng", "reward_fly_booster_coins_ui.prefab"};
    }
}

}  // namespace

void EndlessTreasureScene::StartEndlessTreasureScene(const EndlessTreasureConfig& config,
                                                     std::function<void()> close_action) {
    // The screen works on its own copy, and the fish chosen below is set in that copy. The shared
    // config gets its fish when a claim fills the bar; both come out the same because the round
    // number decides.
    endless_treasure_config = config;
    close_action_ = std::move(close_action);
    auto& record = GameData::Get().endless_treasure_data;
    // 1.
    if (record) endless_treasure_config.RandomFish(record->round_number);
    // 2.
    mx::Weak<EndlessTreasureScene> self(this);
    if (mx::Button* close = scenebinding::ButtonAt(node(), "main_canvas/root/background/title_background/close_button")) {
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([self] {
            EndlessTreasureScene* s = self.Get();
            // The first tap sets the flag and later ones stop here, so the screen closes once.
            // Claim tests the same flag and refuses while the closing effect plays.
            if (!s || std::exchange(s->closing_, true)) return;
            MySceneManager::GetDefault()->Close(s, &SceneEffects::ScaleFadeOutEffect);
            // Moved into a local before the call, so it can run only once and no longer depends on
            // the screen's own member.
            if (auto action = std::move(s->close_action_)) action();
        });
    }
    // 3.
    if (mx::Node* label = node()->Find("main_canvas/root/background/title_background/count_down/time_label")) {
        auto* countdown = label->GetComponent<UIRemainLabel>();
        if (!countdown) countdown = label->AddComponent<UIRemainLabel>();
        // No end action is given: a round that runs out leaves this screen open, and the hub
        // renews it afterwards.
        if (record) countdown->SetString(record->limit_ticks);
    }
    // 4.
    StartRoutine(BuildRunning());
}

// The order counts: lines and rows are collected first and the colours made next, because FillPage
// paints the rows straight away.
mx::Routine EndlessTreasureScene::BuildRunning() {
    mx::Node* content = node()->Find(kContent);
    // a.
    line_list.clear();
    // A missing line still gets an empty entry, so position k keeps meaning line k + 1. Four lines
    // join five rows.
    for (int k = 1; k <= 4; ++k) line_list.emplace_back(content ? content->Find("line_" + std::to_string(k)) : nullptr);
    ResetLineState();
    // b.
    endless_item_list.clear();
    if (content)
        for (EndlessTreasureItem* row : content->GetComponentsInChildren<EndlessTreasureItem>(true))
            endless_item_list.emplace_back(row);
    EndlessTreasureItem::CreatColor();
    // c.
    loop_endless_treasures.assign(EndlessTreasureHelper::kLoopItems.begin(), EndlessTreasureHelper::kLoopItems.end());
    // d.
    FillPage();
    // e.
    const auto& record = GameData::Get().endless_treasure_data;
    mx::Node* bar = node()->Find(kBar);
    const int select = record ? record->select_number : 0;
    // A bar that is already full is hidden, since its fish was given by the claim that filled it.
    if (bar && select < endless_treasure_config.collect_number) {
        bar->SetActive(true);
        if (auto* progress = bar->GetComponent<UIProgress>()) {
            progress->SetMaxValue(static_cast<float>(endless_treasure_config.collect_number));
            progress->SetValue(static_cast<float>(select));
        }
        // Started as a routine of its own, so the rows and the bar do not wait for the fish's
        // bundle.
        if (!endless_treasure_config.string_fish.empty())
            StartRoutine(ShowFishRunning(endless_treasure_config.string_fish));
    } else if (bar) {
        bar->SetActive(false);
    }
    co_return;
}

// The name is taken by value because the routine outlives the call; a reference could dangle after
// the first co_await.
mx::Routine EndlessTreasureScene::ShowFishRunning(std::string string_fish) {
    co_await mx::NextFrame{};
    const std::string bundle = "fish_" + string_fish + ".assetbundle";
    // Shared with the loader, so the flag stays valid for either side if the other finishes first.
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kFishWaitSeconds, there);
        co_await load;
    }
    mx::Node* holder = node()->Find(std::string(kBar) + "/fish_reward");
    // The model is asked for only when the loader reported the bundle as there; otherwise the null
    // model leads to the warning below.
    auto model = *there ? LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, string_fish + ".prefab")
                        : nullptr;
    if (!holder || !model) {
        mx::log::Warningf("[EndlessTreasure] the bar's fish {} has no model; the bar shows without it", string_fish);
        co_return;
    }
    mx::Node* fish = model->Instantiate(holder);
    fish->SetAsFirstSibling();
    fish->scale = {1, 1, 1};
    fish->AddComponent<ViewFish>();
}

void EndlessTreasureScene::FillPage() {
    const auto& record = GameData::Get().endless_treasure_data;
    const int r = record ? record->reward_index : 0;
    const int n = static_cast<int>(endless_treasure_config.endless_treasure_configs.size());
    // Set before the rows are filled, because each one compares its index with it at once. With 5
    // claims and a 10-item table it becomes 6 and the page holds items 6 to 10.
    EndlessTreasureItem::current_index = EndlessTreasureHelper::CurrentIndex(r, n);
    const std::vector<EndlessTreasureItemConfig> page = EndlessTreasureHelper::PageItems(r);
    for (std::size_t k = 0; k < endless_item_list.size(); ++k) {
        EndlessTreasureItem* row = endless_item_list[k].Get();
        if (!row) continue;
        // Rows beyond the page's items are hidden instead of keeping old content.
        row->node()->SetActive(k < page.size());
        if (k < page.size()) row->StartInitialized(this, page[k]);
    }
}

void EndlessTreasureScene::ResetLineState() {
    const auto& record = GameData::Get().endless_treasure_data;
    // One line shows for each claim made on this page: 7 claims give 7 % 5 = 2 lines, and a page
    // just begun shows none.
    const int shown = record ? std::max(0, record->reward_index) % EndlessTreasureHelper::kPage : 0;
    for (std::size_t k = 0; k < line_list.size(); ++k) {
        mx::Node* line = line_list[k].Get();
        if (!line) continue;
        const bool on = static_cast<int>(k) < shown;
        line->SetActive(on);
        LineAlpha(line, on ? 1.f : 0.f);
    }
}

void EndlessTreasureScene::AppendRaycast() {
    // An empty string means that no token is held, so a second call does not take another one and
    // releasing twice does no harm.
    if (raycast.empty()) raycast = AppendGraphicRaycaster();
}

void EndlessTreasureScene::ReleaseRaycast() {
    if (raycast.empty()) return;
    DeleteGraphicRaycaster(raycast);
    raycast.clear();
}

// The row's state is the only cool-down check on this path, because the helper's Claim does not
// look at the clock.
void EndlessTreasureScene::Claim(EndlessTreasureItem* row) {
    if (!row || Claiming() || closing_) return;
    if (row->CurrentState() != EndlessTreasureItem::State::Open) return;
    mx::Weak<EndlessTreasureScene> self(this);
    mx::Weak<EndlessTreasureItem> weak_row(row);
    // Shared by the direct path and the video's answer. It may run long after the tap, so it holds
    // weak references and tests everything again.
    auto claim = [self, weak_row] {
        EndlessTreasureScene* s = self.Get();
        EndlessTreasureItem* r = weak_row.Get();
        auto& record = GameData::Get().endless_treasure_data;
        if (!s || !r || !record || s->closing_) return;
        // 2-4. The claim and its credit, saved in this frame.
        s->AppendRaycast();
        // The time is taken here rather than at the tap, so the next item's wait starts after the
        // video and not while it plays.
        const auto claimed = EndlessTreasureHelper::Claim(*record, MySystemHelper::Now().Ticks());
        if (!claimed) {
            // No routine follows a refused claim, so the token has to be returned here; otherwise
            // RefreshItemRunning does it at the end.
            s->ReleaseRaycast();
            return;
        }
        s->StartRoutine(s->ClaimRunning(weak_row, claimed->item, claimed->fish));
    };
    // 1. A video first where the item asks for one; taps wait for its answer.
    if (!row->item_config.advertisement) {
        claim();
        return;
    }
    asking_video_ = true;
    MyAdHelper::ShowRewardVideoWithLoading([self, claim](bool watched) {
        // Cleared for either answer; a video that was not watched to its reward claims nothing and
        // leaves the item open.
        if (EndlessTreasureScene* s = self.Get()) s->asking_video_ = false;
        if (watched) claim();
    });
}

// The item is passed by value because the row may already show the next page's item before this
// routine ends.
mx::Routine EndlessTreasureScene::ClaimRunning(mx::Weak<EndlessTreasureItem> row, EndlessTreasureItemConfig item,
                                               bool fish) {
    // 3.
    if (EndlessTreasureItem* r = row.Get())
        if (mx::CanvasGroup* group = Group(r->normal_button.Get())) mx::DOFade(group, 0.f, 0.5f);
    const mx::WaitSeconds fade(0.5);
    co_await fade;
    // 4.
    EndlessTreasureItem* r = row.Get();
    mx::Node* icon = r ? r->Icon() : nullptr;
    // Read after the fade, so the row may have gone; the flight then starts from the zero
    // position.
    const mx::Vec3 start = icon ? icon->WorldPosition() : mx::Vec3{};
    mx::Weak<EndlessTreasureScene> self(this);
    const int type = item.type;
    // Other types were paid nothing, so nothing flies, but the refresh below still has to run to
    // bring in the next row and release the token.
    if (type >= 1 && type <= 3) {
        AppendBoosters(type, item.booster_number, start, [self, type, fish] {
            // The reward was credited at the claim; the counters and the bar catch up now.
            if (type == 1) BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
            if (type == 2) BoosterHelper::BoosterInvoke(BoosterHelper::kShell);
            if (type == 3) {
                // The fish popup must appear even if the screen closed during the flight; the
                // shared config still names the fish because the claim set it there.
                if (EndlessTreasureScene* s = self.Get())
                    s->UpdateProgress(fish);
                else if (fish)
                    MyDirtyHelper::CollectBoosters({}, {EndlessTreasureHelper::endless_treasure_config.string_fish},
                                                   {}, true);
            }
        });
    }
    // Runs alongside the rest of this routine. It moves current_index after 1.5 seconds and this
    // routine goes on after 1.6, so the ChangeState below sees the new value: after claiming item
    // 3, the index is 4 and row 3 turns grey.
    RefreshItem();
    const mx::WaitSeconds land(1.6);
    co_await land;
    // 5.
    if (EndlessTreasureItem* again = row.Get()) {
        again->RemoveGlow();
        if (mx::Node* light = again->current_light_transform.Get()) light->SetActive(false);
        again->ChangeState();
    }
}

void EndlessTreasureScene::RefreshItem() { StartRoutine(RefreshItemRunning()); }

mx::Routine EndlessTreasureScene::RefreshItemRunning() {
    // 1.
    const auto& record = GameData::Get().endless_treasure_data;
    // Read before the wait, so the refresh belongs to the claim that started it.
    const int r = record ? record->reward_index : 0;
    const mx::WaitSeconds wait(1.5);
    co_await wait;
    // 2.
    const int n = static_cast<int>(endless_treasure_config.endless_treasure_configs.size());
    EndlessTreasureItem::current_index = EndlessTreasureHelper::CurrentIndex(r, n);
    // Zero means that the last row of a page was claimed. After 8 claims d is 3: the third line,
    // at position 2, is drawn, and then the fourth row, at position 3, opens or starts its
    // countdown.
    const int d = r % EndlessTreasureHelper::kPage;
    mx::Node* content = node()->Find(kContent);
    if (d != 0) {
        // 3.
        if (static_cast<std::size_t>(d - 1) < line_list.size()) {
            mx::Routine line = LineRunning(line_list[static_cast<std::size_t>(d - 1)].Get());
            co_await line;
        }
        // Comes after the line has been drawn in full, so the next row lights up when the line
        // reaches it.
        if (static_cast<std::size_t>(d) < endless_item_list.size())
            if (EndlessTreasureItem* row = endless_item_list[static_cast<std::size_t>(d)].Get()) row->ChangeState();
        co_await mx::NextFrame{};
    } else if (content) {
        // 4. A page of five is done: the rows slide away and come back with the next.
        mx::CanvasGroup* group = Group(content);
        mx::DOFade(group, 0.f, 0.5f);
        mx::DOLocalMoveY(content, 150, 0.5f);
        const mx::WaitSeconds out(0.5);
        co_await out;
        // Lines and rows are swapped while the content is faded out, so the change is not seen.
        // The claim count is a multiple of five here, which turns all the lines off.
        ResetLineState();
        FillPage();
        const mx::WaitSeconds gap(0.2);
        co_await gap;
        // Looked up again because the pointer from before the waits may no longer be valid.
        if (mx::Node* c = node()->Find(kContent)) {
            // The old page left upwards to 150; the new one starts below at -250 and rises 200
            // units to rest at -50.
            c->position = {0, -250, 0};
            mx::DOFade(Group(c), 1.f, 0.5f);
            mx::DOLocalMoveY(c, -50, 0.5f);
        }
        const mx::WaitSeconds in(0.5);
        co_await in;
    }
    // 5.
    ReleaseRaycast();
}

// Fades the dots in one after another, each starting 0.1 seconds after the one before. Five dots
// take 4 x 0.1 plus a last 0.2, or 0.6 seconds.
mx::Routine EndlessTreasureScene::LineRunning(mx::Node* line) {
    if (!line) co_return;
    line->SetActive(true);
    LineAlpha(line, 0);
    std::vector<mx::Weak<mx::Image>> dots;
    // Held weakly, because a dot may be destroyed during the waits between them.
    for (mx::Image* image : line->GetComponentsInChildren<mx::Image>(true)) dots.emplace_back(image);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (mx::Image* dot = dots[i].Get()) mx::DOFade(dot, 1.f, 0.2f);
        // No pause follows the last dot; the wait after the loop covers its fade.
        if (i + 1 < dots.size()) {
            const mx::WaitSeconds next(0.1);
            co_await next;
        }
    }
    const mx::WaitSeconds last(0.2);
    co_await last;
}

void EndlessTreasureScene::AppendBoosters(int type, int amount, mx::Vec3 start_position,
                                          std::function<void()> end_action) {
    StartRoutine(FlyRunning(type, amount, start_position, std::move(end_action)));
}

// The target is held weakly over the waits, and end_action is owned by the routine, so both can be
// used after the caller has returned.
mx::Routine EndlessTreasureScene::FlyRunning(int type, int amount, mx::Vec3 start_position,
                                             std::function<void()> end_action) {
    const Flight flight = FlightOf(type);
    mx::Weak<mx::Node> target = node()->Find(flight.target);
    // 1.
    std::vector<mx::Weak<mx::Node>> icons;
    {
        mx::Routine spawn = PassLevelHelper::SpawnIcons(this, std::string(flight.icon), start_position, 0.03f,
                                                        {0.6f, 0.4f}, 1.f, 4, &icons);
        // The spawn has to finish before the launch, since it fills the icons list that
        // LaunchIcons reads.
        co_await spawn;
    }
    // 2.
    StartRoutine(PassLevelHelper::RewardCoins(this, start_position, amount));
    const mx::WaitSeconds settle(0.15);
    co_await settle;
    // 3.
    MyAudioHelper::PlaySound(std::string(flight.sound));
    const int d = PassLevelHelper::LaunchIcons(icons, start_position, target);
    // 4.
    const mx::WaitSeconds arrive(0.45);
    co_await arrive;
    // Called 0.45 seconds after the launch rather than at the very end, so counters and bar move
    // while later icons may still be on their way.
    if (end_action) end_action();
    // The rest grows with the value the launch returned: 4 gives 0.4 seconds.
    const mx::WaitSeconds rest(static_cast<double>(d) * 0.1);
    co_await rest;
}

void EndlessTreasureScene::UpdateProgress(bool give_fish) {
    const auto& record = GameData::Get().endless_treasure_data;
    if (!record) return;
    mx::Node* bar = node()->Find(kBar);
    // At least 1, so the division below cannot be by zero. With 3 points of 12 the bar goes to
    // 0.25, and points beyond the goal are capped at 1.
    const int collect = std::max(1, endless_treasure_config.collect_number);
    if (bar)
        if (auto* progress = bar->GetComponent<UIProgress>())
            progress->DoProgress(std::min(1.f, static_cast<float>(record->select_number) / static_cast<float>(collect)),
                                 0.2f);
    if (!give_fish) return;
    mx::Weak<EndlessTreasureScene> self(this);
    // The delay equals the bar's own 0.2 seconds, so the popup opens when the bar has finished
    // filling.
    mx::Tweens::DelayedCall(0.2f, [self] {
        // If the screen closes within the delay, the popup is opened without it, with the fish
        // named in the shared config.
        if (EndlessTreasureScene* s = self.Get())
            s->GiveFish();
        else
            MyDirtyHelper::CollectBoosters({}, {EndlessTreasureHelper::endless_treasure_config.string_fish}, {}, true);
    });
}

void EndlessTreasureScene::GiveFish() {
    mx::Weak<EndlessTreasureScene> self(this);
    // The fish has waited in the record since the claim; the popup takes it over.
    MyDirtyHelper::CollectBoosters({}, {endless_treasure_config.string_fish}, [self] {
        // The bar is hidden from the popup's callback, and only if the screen still exists by
        // then.
        if (EndlessTreasureScene* s = self.Get())
            if (mx::Node* bar = s->node()->Find(kBar)) bar->SetActive(false);
    }, true);
}
