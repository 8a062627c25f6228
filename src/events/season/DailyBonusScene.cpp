/*
 * Shows the week's rewards and pays today's. MakeView turns the table rows and the saved fields
 * into a DailyBonusView, StartDailyBonus and BuildDay draw from it, and Collect and Video later
 * pay from the same view. The buttons and the escape key all pass through Choose(), so one action
 * runs at a time. Before either payout the record's daily_reward_collect is checked again and set,
 * which keeps a late video answer from paying a second time.
 */
#include "events/season/DailyBonusScene.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "aquarium/FishHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Weak.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/StringExtension.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "services/MyAdHelper.hpp"

using namespace scenebinding;

namespace {

constexpr std::string_view kTag = "[DailyBonus]";

// No fish counts as not owned, so callers test the fish itself first.
bool Owned(const std::vector<std::string>& owned, const std::optional<std::string>& fish) {
    return fish && std::find(owned.begin(), owned.end(), *fish) != owned.end();
}

// Empty for a coin day and also for a fish that UsableFish drops; in both cases today's reward
// falls back to the row's coins.
std::optional<std::string> DayFish(const DailyBonusRewardConfig& row, int round) {
    return DailyBonusHelper::UsableFish(DailyBonusHelper::NextFish(round, row.string_fishes));
}

}  // namespace

// With row 3 not collected, days 1 and 2 are completed, day 3 is today and days 4 to 6 are
// next_reward. Once collected, day 3 is completed as well and the view carries no reward.
DailyBonusView DailyBonusScene::MakeView(const std::vector<DailyBonusRewardConfig>& reward_configs,
                                         int play_daily_row, bool collected, const std::vector<std::string>& owned,
                                         int round) {
    DailyBonusView view;
    // Keeps a stored row outside the week from leaving every day without a state: 0 shows as day
    // 1, 9 as day 7.
    view.today = std::clamp(play_daily_row, 1, 7);
    view.collected = collected;
    // A row the table lacks reads as a coin day of 0 coins with factor 1, so an empty list still
    // draws a full week.
    auto row_of = [&reward_configs](int day) {
        const auto i = static_cast<std::size_t>(day - 1);
        return i < reward_configs.size() ? reward_configs[i] : DailyBonusRewardConfig{0, 1, 0, {}};
    };
    // Today's reward: its fish, or (a coin day, or a fish day whose fish is gone) its coins.
    auto take = [&view](const DailyBonusRewardConfig& row, const std::optional<std::string>& fish) {
        if (fish) {
            view.reward_fish = *fish;
        } else {
            view.reward_coins = std::max(row.booster_coin, 0);
            view.reward_multiple = std::max(row.multiple, 1);
        }
    };
    for (int day = 1; day <= 6; ++day) {
        const DailyBonusRewardConfig row = row_of(day);
        DailyBonusDayView& d = view.days[static_cast<std::size_t>(day - 1)];
        // Follows the row, not the usable fish: a fish day whose fish was dropped keeps the fish
        // template but shows no model.
        d.fish_day = !row.string_fishes.empty();
        d.coins = std::max(row.booster_coin, 0);
        if (d.fish_day) d.fish = DayFish(row, round);
        // Past days carry no mark, even when their fish was never owned.
        d.new_fish = d.fish && day >= view.today && !Owned(owned, d.fish);
        // Exactly one of completed, next_reward and today holds for each day, because a collected
        // today moves over to completed.
        d.completed = day < view.today || (day == view.today && collected);
        d.next_reward = day > view.today;
        d.today = day == view.today && !collected;
        if (d.today) take(row, d.fish);
    }
    const DailyBonusRewardConfig seventh = row_of(7);
    view.day7_fish = DayFish(seventh, round);
    view.day7_new_fish = view.day7_fish && !Owned(owned, view.day7_fish);
    // The seventh day has its own node on the screen and no entry in days, so its reward is taken
    // here.
    if (view.today == 7 && !collected) take(seventh, view.day7_fish);
    // Only coins can be multiplied, so a fish reward leaves collect as the one way to take it.
    view.video = !collected && view.reward_fish.empty();
    return view;
}

void DailyBonusScene::StartDailyBonus(const std::vector<DailyBonusRewardConfig>& reward_configs) {
    const GameData& data = GameData::Get();
    // A snapshot: what is shown and paid stays as it was when the screen started, while the
    // collected flag is read anew at the payout.
    view_ = MakeView(reward_configs, data.play_daily_row, data.daily_reward_collect, MyAquariumHelper::GetFishes(),
                     data.daily_round_number);
    const std::string format = LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, "string_daily_label");
    std::string today_text = LocalizationHelper::GetText(LocalizationHelper::kDefaultRegion, "string_today_label");
    // A text equal to its key means that no translation was found; an empty label is shown rather
    // than the raw key.
    if (today_text == "string_today_label") today_text.clear();
    for (int day = 1; day <= 6; ++day)
        BuildDay(day, view_.days[static_cast<std::size_t>(day - 1)], format, today_text);

    if (mx::Node* seventh = node()->Find(kDay7)) {
        SetText(seventh, "daily_background/daily_label",
                view_.today == 7 ? today_text : mx::Formatter::Format(format, 7));
        SetActive(seventh, "new_fish", view_.day7_new_fish);
        // A seventh day without a usable fish leaves the holder as the screen has it.
        if (mx::Node* holder = seventh->Find("string_fish"); holder && view_.day7_fish)
            StartRoutine(InstantiateFish(holder, *view_.day7_fish, kDay7FishScale));
    } else {
        mx::log::Warningf("{} the screen has no day 7", kTag);
    }

    if (view_.collected) {
        // With today's reward taken, the collect button only confirms and closes.
        SetText(node(), std::string(kCollect) + "/label", Text("button_ok"));
        SetActive(node(), kVideo, false);
        if (mx::Button* b = ButtonAt(node(), kCollect)) {
            // Drops earlier listeners so that one tap runs one handler.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] {
                if (Choose()) Close(true);
            });
        }
    } else {
        SetText(node(), std::string(kCollect) + "/label", Text("collect_button"));
        SetActive(node(), kVideo, view_.video);
        // A factor of 3 reads "x3". The label is set even while the button is hidden.
        SetText(node(), std::string(kVideo) + "/label", mx::Formatter::Format("x{0}", view_.reward_multiple));
        if (mx::Button* b = ButtonAt(node(), kCollect)) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { Collect(); });
        }
        if (mx::Button* b = ButtonAt(node(), kVideo)) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { Video(); });
        }
    }
    // A lone collect button stands in the middle.
    if (mx::Node* video = node()->Find(kVideo); video && !video->ActiveSelf())
        if (mx::Node* collect = node()->Find(kCollect)) collect->position.x = 0;
    OnClick(node(), kClose, [this] {
        if (Choose()) Close(false);
    });
    // Takes the same gate as the buttons, so escape does nothing while a video is pending or after
    // another choice.
    OnEscClick = [this] {
        if (Choose()) Close(false);
    };
}

void DailyBonusScene::BuildDay(int day, const DailyBonusDayView& view, const std::string& format,
                               const std::string& today_text) {
    mx::Node* slot = node()->Find(std::string(kSlots) + std::to_string(day));
    // Slots are named by day number, so day 3 stands under kSlots + "3". A missing slot or
    // template skips this day only.
    auto asset = LoaderHelper::GetAsset<mx::Template>(view.fish_day ? kFishItem : kCoinsItem);
    if (!slot || !asset) {
        mx::log::Warningf("{} day {} has no {}; it is not drawn", kTag, day, slot ? "item template" : "placement");
        return;
    }
    mx::Node* item = asset->Instantiate(slot);
    SetActive(item, "completed", view.completed);
    SetActive(item, "next_reward", view.next_reward);
    SetActive(item, "today", view.today);
    SetActive(item, "new_fish", view.new_fish);
    // Compares with the screen's today, not view.today, which is false once collected; a collected
    // today thus keeps its today text.
    const std::string label = day == view_.today ? today_text : mx::Formatter::Format(format, day);
    // All three state nodes get their texts, whichever one is shown.
    for (const char* state : {"completed", "next_reward", "today"})
        SetText(item, std::string(state) + "/daily_label", label);
    const std::string coins = "x" + StringExtension::ToLongString(view.coins);
    for (const char* state : {"completed", "next_reward", "today"})
        SetText(item, std::string(state) + "/reward_layouts/reward_label", coins);
    mx::Node* today = item->Find("today");
    if (view.today && today) OpenBox(today);
    if (view.fish) {
        // Today's fish goes inside the "today" node's layout, the one OpenBox scales, so it grows
        // out of the box with the other contents. Other days use the item's own layout.
        mx::Node* holder = view.today && today ? today->Find("reward_layouts") : item->Find("reward_layouts");
        if (holder) StartRoutine(InstantiateFish(holder, *view.fish, kDayFishScale));
    }
}

// Plays for one second in all: 0.5 waiting, 0.25 while the box swells to 1.5 after the burst, and
// 0.25 while the contents grow to full size. Without both nodes the day stays as the template has
// it.
void DailyBonusScene::OpenBox(mx::Node* today) {
    mx::Node* box = today->Find("reward_box");
    mx::Node* contents = today->Find("reward_layouts");
    if (!box || !contents) return;
    box->SetActive(true);
    // Shrunk at once, before the sequence starts, so the contents do not show during the wait.
    contents->scale = {0, 0, 1};
    // The callbacks may run after the screen has gone, so they hold the nodes weakly and look them
    // up again.
    mx::Weak<mx::Node> weak_today(today);
    mx::Weak<mx::Node> weak_box(box);
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.AppendInterval(kBoxWait)
        .AppendCallback([weak_today] {
            if (mx::Node* t = weak_today.Get()) ParticleSystemHelper::Instantiate(kBurst, t, 32767);
        })
        .Append(mx::DOScale(box, 1.5f, kBoxSeconds))
        .AppendCallback([weak_box] {
            MyAudioHelper::PlaySound("daily_box_open");
            if (mx::Node* b = weak_box.Get()) b->SetActive(false);
        })
        .Append(mx::DOScale(contents, 1.f, kBoxSeconds))
        .Join(mx::DOScale(box, 0.f, kBoxSeconds));
    // Ties the sequence to the node, since the tweens hold plain pointers to its children.
    s.SetTarget(mx::NodeTarget(today), mx::NodeAlive(today));
}

// The id is taken by value because the routine goes on after the caller's string may be gone. The
// scale is applied in the callback, when the model exists.
mx::Routine DailyBonusScene::InstantiateFish(mx::Node* parent, std::string string_fish, float scale) {
    if (string_fish.empty()) co_return;
    mx::Routine create = FishHelper::CreateFish(string_fish, parent, {0, 0, 0}, [scale](mx::Node* model) {
        model->scale = {scale, scale, 1};
        model->AddComponent<ViewFish>();
    });
    co_await create;
}

// Undoes Choose() completely; both must name the same three buttons.
void DailyBonusScene::Reopen() {
    chosen_ = false;
    for (std::string_view path : {kCollect, kVideo, kClose})
        if (mx::Button* b = ButtonAt(node(), path)) b->interactable = true;
}

// The flag is needed besides the disabled buttons, because the escape key does not go through a
// button.
bool DailyBonusScene::Choose() {
    if (chosen_) return false;
    chosen_ = true;
    for (std::string_view path : {kCollect, kVideo, kClose})
        if (mx::Button* b = ButtonAt(node(), path)) b->interactable = false;
    return true;
}

void DailyBonusScene::Close(bool with_sound) {
    if (with_sound) MyAudioHelper::PlaySound("ui_close");
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}

// Pays the plain coins, without the factor, or the fish. view_ is still read after Close(), so
// closing must not free the scene at once.
void DailyBonusScene::Collect() {
    if (!Choose()) return;
    Close(true);
    GameData& data = GameData::Get();
    // The record may say the reward is taken although this view was built before that; the screen
    // then closes without paying.
    if (data.daily_reward_collect) return;
    // Taken in this frame: the popup keeps the coins or the fish pending until its OK, and
    // a killed run offers them again at the next start.
    data.daily_reward_collect = true;
    GameData::SaveAtEndOfFrame();
    if (view_.reward_fish.empty())
        MyDirtyHelper::CollectBoosters({{std::string(BoosterHelper::kCoins), view_.reward_coins}}, {}, nullptr);
    else
        MyDirtyHelper::CollectBoosters({}, {view_.reward_fish}, nullptr);
}

void DailyBonusScene::Video() {
    if (!Choose()) return;
    // Copied out of the view because the answer can come after the scene is gone; a watched video
    // pays even then.
    const int coins = view_.reward_coins;
    const int multiple = view_.reward_multiple;
    mx::Weak<DailyBonusScene> self(this);
    MyAdHelper::ShowRewardVideoWithLoading([self, coins, multiple](bool watched) {
        DailyBonusScene* scene = self.Get();
        if (!watched) {
            // The player may collect or try again.
            if (scene) scene->Reopen();
            return;
        }
        GameData& data = GameData::Get();
        if (data.daily_reward_collect) {
            mx::log::Infof("{} a video answered after today's reward was taken; nothing more", kTag);
            return;
        }
        // Set before the coins are added, so a second answer stops at the check above.
        data.daily_reward_collect = true;
        // The scene may be gone or already closing by now, and must not be closed twice.
        if (scene && !scene->IsPendingDestroy()) MySceneManager::GetDefault()->Close(scene, &SceneEffects::ScaleFadeOutEffect);
        // Credited at the call; the flag and the coins share the frame's one save.
        PassLevelHelper::AppendCoins({0, 0, 0}, coins, multiple);
        GameData::SaveAtEndOfFrame();
    });
}
