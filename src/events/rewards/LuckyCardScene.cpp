/*
 * Runs the lucky card screen over the round saved in GameData. StartLuckyCard rebuilds everything
 * shown from that round, both at opening and after a stage paid in coins or shells. Tap spends a
 * coupon, lets LuckyCardRules::Flip change the round, and starts the card's turn and its reward
 * flight. A super card is only marked as pending: CollectSuperBoosters opens the popup,
 * PaySuperReward credits it at the OK, and OnSuperConfirmed then closes the screen for a fish or
 * turns the cards back for the next stage. The flag stage_ending_ blocks taps from the super card
 * until the next StartLuckyCard.
 */
#include "events/rewards/LuckyCardScene.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/FishHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/ViewFish.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"
#include "framework/UIProgress.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/StoreHelper.hpp"

using namespace scenebinding;

namespace {

// Upper limit on the icons of one coin flight, and the fixed number of a shell flight.
constexpr int kCoinIcons = 12;
constexpr float kFlipBarSeconds = 0.3f;
const mx::Color kSmallCoinTint{220.f / 255.f, 220.f / 255.f, 220.f / 255.f, 1};

std::string Times(int number) {
    return mx::Formatter::Format("x{0}", number);
}

// Points into GameData's optional, so it is fetched anew in each method instead of being kept: a
// held pointer would dangle if the round were dropped or replaced. Null when there is no round.
LuckyCardData* Round() {
    auto& round = GameData::Get().lucky_card_data;
    return round ? &*round : nullptr;
}

void SetAlpha(mx::Node* node, float alpha) {
    if (!node) return;
    auto* group = node->GetComponent<mx::CanvasGroup>();
    // The group is added on first use, so the prefab's panels need not carry one.
    if (!group) group = node->AddComponent<mx::CanvasGroup>();
    group->alpha = alpha;
}

// The touch lock a stage change holds on the screen; released however the routine ends.
class ScreenLock {
public:
    // The scene must not be null, as it is asked for its token right here.
    explicit ScreenLock(BaseScene* scene) : scene_(scene), token_(scene->AppendGraphicRaycaster()) {}
    ~ScreenLock() {
        // The screen can be gone by the time a suspended routine is destroyed; then there is no
        // lock left to give back.
        if (BaseScene* s = scene_.Get()) s->DeleteGraphicRaycaster(token_);
    }
    // A copy would give the same token back twice.
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

private:
    mx::Weak<BaseScene> scene_;
    std::string token_;
};

}  // namespace

mx::Node* LuckyCardScene::Find(std::string_view path) const {
    return node()->Find(path);
}

mx::Node* LuckyCardScene::Card(int position) const {
    mx::Node* grid = Find(kGrid);
    if (!grid || position < 0) return nullptr;
    int index = 0;
    for (std::size_t i = 0; i < grid->ChildCount(); ++i) {
        mx::Node* card = grid->GetChild(i);
        // StartLuckyCard destroys the old cards and deals new ones in one frame, so both sets can
        // be children of the grid for a while. Counting the doomed ones would make position 0 an
        // old card.
        if (card->IsPendingDestroy()) continue;
        if (index++ == position) return card;
    }
    return nullptr;
}

float LuckyCardScene::BarWidth() const {
    mx::Node* bar = Find(kBar);
    return bar ? bar->size.x : 0.f;
}

// Returns a copy of the row, so the fish chosen here doesn't alter the table. A missing or empty
// table gives a default item.
LuckyCardSuperItemConfig LuckyCardScene::StageRow(int row) const {
    LuckyCardSuperItemConfig item;
    if (!config_ || !config_->lucky_card_super_configs || config_->lucky_card_super_configs->empty()) return item;
    const auto& rows = *config_->lucky_card_super_configs;
    // The row is held within the table: with only two rows, row 3 gives the second one.
    item = rows[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(rows.size()) - 1))];
    const LuckyCardData* round = Round();
    item.RandomFish(round ? round->round_number : 0);
    return item;
}

// Rebuilds the screen in numbered steps that depend on their order: the saved round is repaired
// first, the bar and marks are computed from the repaired round, and the cards are dealt before
// their faces and clicks are set. StartLuckyCardRunning calls it again for the next stage, so each
// step has to cope with what the previous stage left behind.
void LuckyCardScene::StartLuckyCard(const LuckyCardConfig& lucky_card_config, std::function<void()> running_call,
                                    std::function<void()> finish) {
    // Only the address is kept, and it is read again when the next stage starts, so the caller's
    // config has to outlive the screen.
    config_ = &lucky_card_config;
    running_call_ = std::move(running_call);
    finish_ = std::move(finish);
    GameData& game = GameData::Get();
    LuckyCardData* round = Round();
    if (!round || !lucky_card_config.lucky_card_configs) {
        mx::log::Error("[LuckyCard] no round or no table; the screen closes");
        Close();
        return;
    }
    // 1.
    hub_ = dynamic_cast<HomeScene*>(PassLevelHelper::FindHub());
    RefreshRewardCoupon();
    UpdateLevelProgress();
    // Must follow UpdateLevelProgress, which turns the three top panels transparent; this brings
    // back the title and the coin side.
    OpenStatus(true);
    // 2. The rect is in canvas units, the inset in screen pixels.
    if (!moving_area_height) {
        float scale = 1;
        if (auto* scaler = node()->GetComponentInChildren<mx::CanvasScaler>(true)) scale = scaler->ScaleFactor();
        // With an inset of 88 pixels and a scale of 2 the layouts move by 44 units. A scale of 0
        // counts as 1 to avoid the division.
        const float top = ScreenSizeHelper::ScreenOffsetTop() / (scale > 0 ? scale : 1.f);
        if (mx::Node* layouts = Find(kLayouts)) {
            layouts->position.y -= top;
            if (mx::Node* title = layouts->Find("title_background")) {
                // The title's background grows and rises by what its parent went down, so it still
                // reaches up into the inset.
                title->size.y += top;
                title->position.y += top;
            }
        }
        // Set once per screen: without it every new stage would push the layouts down again.
        moving_area_height = true;
    }
    // 3.
    random = mx::Random::NewGenerator();
    string_fishes.clear();
    // Taps count again from here on; the super card of the stage before had stopped them.
    stage_ending_ = false;
    // The old face belongs to a card that is destroyed below.
    super_face_.Reset();
    // 4.
    const std::vector<LuckyCardItemConfig>& rows = *lucky_card_config.lucky_card_configs;
    total_number = LuckyCardRules::StageTotal(rows);
    const bool pending = LuckyCardRules::Pending(game);
    // Every card flipped and none left. Without a pending reward such a stage has nothing more to
    // give, so it is dealt afresh.
    const bool complete = round->all_reward.empty() && !round->flipping_reward.empty();
    if (!LuckyCardRules::StageMatches(*round, total_number) || (complete && !pending)) {
        mx::log::Warningf("[LuckyCard] the saved stage ({} flipped, {} left) is not a stage of {} cards; a new one",
                          round->flipping_reward.size(), round->all_reward.size(), total_number);
        round->ResetCard();
    }
    // Covers both a fresh round and the reset just above. A stage under way keeps its remaining
    // pool, so closing and reopening doesn't change the odds.
    if (round->all_reward.empty() && round->flipping_reward.empty()) round->all_reward = LuckyCardRules::BuildPool(rows);
    GameData::SaveAtEndOfFrame();
    // A pending reward belongs to this stage only when its super card lies among the flipped.
    const bool resume = pending && LuckyCardRules::HasSuperFace(*round);
    const int flipped = static_cast<int>(round->flipping_reward.size());
    // 5. - 6.
    reward_round_number = LuckyCardRules::ShownStage(round->reward_index, resume);
    progress_ = LuckyCardProgress::AtStart(total_number, round->reward_index, flipped, resume);
    // 7.
    const std::optional<float> width = progress_.StartWidth();
    // These copies are taken after StartWidth, which can move progress_ three cards ahead.
    total_progress_number = 4 * total_number;
    current_progress_number = progress_.current;
    stage_progress_number = progress_.stage;
    stage_current_progress = progress_.stage_progress;
    total_current_progress = progress_.total_progress;
    if (width) SetBar(*width);
    // 8.
    if (mx::Node* marks = Find(kMarks)) {
        for (std::size_t i = 0; i < marks->ChildCount(); ++i) {
            mx::Node* mark = marks->GetChild(i);
            // Marks are lit from the left: with two stages paid, marks 0 and 1 show their light
            // part.
            const bool lit = static_cast<int>(i) < reward_round_number;
            for (const char* part : {"normal", "light"}) {
                if (mx::Node* n = mark->Find(part)) {
                    // A tween of LightMark may still be running on the part, and it leaves the
                    // normal part at scale 0.3, so both the tween and the scale are reset.
                    mx::DOKill(n);
                    n->SetActive((part[0] == 'l') == lit);
                    n->scale = {1, 1, 1};
                }
            }
        }
    }
    // Capped only after the marks are set. A pending fourth stage needs the value 4 to light all
    // four, while Tap later uses the number as a mark index, where 3 is the last.
    reward_round_number = std::min(reward_round_number, 3);
    // 9.
    lucky_card_super_item = StageRow(LuckyCardRules::ShownSuperRow(round->reward_index));
    if (mx::Node* panel = Find(kSuperPanel)) {
        // Everything in the panel goes dark first, since the previous stage may have shown another
        // kind of reward.
        for (std::size_t i = 0; i < panel->ChildCount(); ++i) panel->GetChild(i)->SetActive(false);
        mx::Node* fish = panel->Find("reward_fish");
        if (fish)
            for (std::size_t i = 0; i < fish->ChildCount(); ++i) mx::Destroy(fish->GetChild(i));
        // A full grid with no reward to resume shows the complete label in place of a prize.
        if (flipped != total_number || resume) {
            SetActive(panel, "label", true);
            const LuckyCardSuperItemConfig& item = lucky_card_super_item;
            // Same precedence as LuckyCardRules::SuperReward: coins, then shells, then fish. A row
            // with coins and shells shows only its coins here.
            if (item.booster_coins >= 1) {
                SetActive(panel, "booster_coins", true);
                SetText(panel, "booster_coins/label", Times(item.booster_coins));
            } else if (item.booster_shell < 1) {
                if (fish) fish->SetActive(true);
                // A null parent or an empty id is passed on as it is; the routine ends at once for
                // either.
                StartRoutine(InstantiateFish(fish, item.string_fish.value_or("")));
            } else {
                SetActive(panel, "booster_shell", true);
                SetText(panel, "booster_shell/label", Times(item.booster_shell));
            }
        } else {
            SetActive(panel, "complete_label", true);
        }
        // The children switched on and off change the panel's layout, which is brought up to date
        // in this frame.
        mx::LayoutRebuilder::ForceRebuild(panel);
    }
    // 10.
    mx::Node* grid = Find(kGrid);
    auto card_asset = LoaderHelper::GetAsset<mx::Template>(kCardTemplate);
    if (grid) {
        for (std::size_t i = 0; i < grid->ChildCount(); ++i) {
            mx::Node* old = grid->GetChild(i);
            // Hidden at once, because destruction is only pending and the old cards would
            // otherwise show among the new.
            old->SetActive(false);
            mx::Destroy(old);
        }
    }
    // The old cards are gone by now, so without a grid or a template there is nothing left to play
    // on.
    if (!grid || !card_asset) {
        mx::log::Errorf("[LuckyCard] no {}; the screen closes", grid ? kCardTemplate : kGrid);
        Close();
        return;
    }
    // The order of creation matters: the index here is the position that a flip saves as
    // card_index.
    for (int i = 0; i < total_number; ++i) card_asset->Instantiate(grid)->name = "card_" + std::to_string(i);
    // Reward flights start from a card's world position, so the grid is laid out before anything
    // reads it.
    mx::LayoutRebuilder::ForceRebuild(grid);
    // 11. - 12.
    bool super_shown = false;
    for (int i = 0; i < total_number; ++i) {
        mx::Node* card = Card(i);
        if (!card) continue;
        for (const LuckyCardReward& reward : round->flipping_reward) {
            if (reward.card_index != i) continue;
            ShowFace(card, reward, resume);
            // Set only when the pending reward's own card is on the grid; this starts the popup
            // again in the last step.
            if (reward.booster_coins < 1 && reward.reward_exp < 1 && resume) super_shown = true;
        }
        mx::Weak<LuckyCardScene> self(this);
        // Flipped cards get the handler too, but ShowFace has switched their button off. The weak
        // pointer covers a click that outlives the screen.
        OnClick(card, "", [self, i] {
            if (LuckyCardScene* s = self.Get()) s->Tap(i);
        });
    }
    // 13. - 14.
    mx::Weak<LuckyCardScene> self(this);
    if (mx::Button* close = ButtonAt(node(), std::string(kLayouts) + "/close_button")) {
        // This runs once per stage on the same button, so the old listener goes first, or each
        // stage would add another.
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([self] {
            if (LuckyCardScene* s = self.Get()) s->Close();
        });
    }
    if (mx::Button* help = ButtonAt(node(), std::string(kLayouts) + "/button_help")) {
        // Cleared for the same reason: a second listener would open the help pages twice on one
        // press.
        help->onClick.RemoveAllListeners();
        help->onClick.AddListener([] { LuckyCardHelper::ViewTutorialScene(); });
    }
    // 15.
    if (running_call_) running_call_();
    // 16.
    if (super_shown) {
        // The stage is already over, so the remaining cards must not be tapped while the popup is
        // up. Nothing is credited here; the reward is read back from GameData and paid at the OK.
        stage_ending_ = true;
        StartRoutine(CollectSuperBoosters(LuckyCardRules::PendingReward(game)));
    }
}

// Puts a recorded card face up without a turn. The order of tests mirrors what Flip records:
// coins, then experience, and a record with neither is the super card. The coins and shells of a
// super card are not in its record, so they can be shown only while GameData still holds them as
// pending; a fish is named in the record itself.
void LuckyCardScene::ShowFace(mx::Node* card, const LuckyCardReward& reward, bool super_pending) {
    if (!card) return;
    mx::Node* face = nullptr;
    if (reward.booster_coins >= 1) {
        face = card->Find(kCoinFace);
        if (face) {
            SetText(face, "label", Times(reward.booster_coins));
            // 9 coins get the small picture and the tint, while 10 keep the look of the card
            // template.
            if (reward.booster_coins <= 9) {
                if (mx::Node* icon = face->Find("icon")) {
                    if (auto* image = icon->GetComponent<mx::Image>()) image->SetSprite(kSmallCoin);
                    icon->size = {86, 92};
                }
                if (auto* image = face->GetComponent<mx::Image>()) image->SetColor(kSmallCoinTint);
            }
        }
    } else if (reward.reward_exp >= 1) {
        face = card->Find(kExpFace);
        if (face) SetText(face, "label", Times(reward.reward_exp));
    } else if (super_pending) {
        face = ShowSuperFace(card, LuckyCardRules::PendingReward(GameData::Get()));
        super_face_ = face;
    } else if (!reward.string_fish.empty()) {
        LuckyCardSuperReward fish;
        fish.kind = LuckyCardSuperReward::Kind::Fish;
        fish.fishes = {reward.string_fish};
        face = ShowSuperFace(card, fish);
    }
    if (face) face->SetActive(true);
    if (auto* button = card->GetComponent<mx::Button>()) button->interactable = false;
    // The hidden back also serves as the mark of a flipped card: OnSuperConfirmed collects the
    // cards to turn back by it.
    if (auto* back = card->GetComponent<mx::Image>()) back->enabled = false;
}

// Fills the face but doesn't switch the face node itself on. ShowFace does that at once, while Tap
// keeps it hidden for the turn. Returns null when the card has no such face.
mx::Node* LuckyCardScene::ShowSuperFace(mx::Node* card, const LuckyCardSuperReward& reward) {
    mx::Node* face = card ? card->Find(kSuperFace) : nullptr;
    if (!face) return nullptr;
    // All parts are cleared first, so only the part of this reward's kind can show.
    SetActive(face, "booster_coins", false);
    SetActive(face, "booster_shell", false);
    SetActive(face, "reward_fish", false);
    SetText(face, "label", "");
    if (reward.kind == LuckyCardSuperReward::Kind::Fish) {
        if (mx::Node* fish = face->Find("reward_fish")) {
            fish->SetActive(true);
            for (const std::string& id : reward.fishes) StartRoutine(InstantiateFish(fish, id));
        }
    } else if (reward.kind == LuckyCardSuperReward::Kind::Coins) {
        // For a reward of coins and shells the face shows the coins alone; the shells still appear
        // in the popup, which gets a line for each.
        SetActive(face, "booster_coins", true);
        SetText(face, "label", Times(reward.coins));
    } else {
        SetActive(face, "booster_shell", true);
        SetText(face, "label", Times(reward.shells));
    }
    return face;
}

void LuckyCardScene::RefreshRewardCoupon() {
    const LuckyCardData* round = Round();
    SetText(node(), std::string(kLayouts) + "/reward_coupon/label", Times(round ? round->reward_coupon_number : 0));
}

// Leaves the three top panels transparent, so a call to OpenStatus has to follow before the player
// can see any of them.
void LuckyCardScene::UpdateLevelProgress() {
    const std::string layouts(kLayouts);
    for (const char* panel : {"title_background", "normal_fish_pannel", "unique_fish_pannel"})
        SetAlpha(Find(layouts + "/" + panel), 0);
    const GameData& game = GameData::Get();
    // Levels are stored from 0 and shown from 1: a player_level of 4 reads 5.
    SetText(node(), layouts + "/normal_fish_pannel/level_progress/label", std::to_string(game.player_level + 1));
    if (mx::Node* bar = Find(layouts + "/normal_fish_pannel/level_progress/progress"))
        if (auto* progress = bar->GetComponent<UIProgress>())
            progress->SetProgress(HomeScene::LevelFill(game.total_experience,
                                                       MyExperienceHelper::LevelExperience(game.player_level)));
    if (mx::Button* level = ButtonAt(node(), layouts + "/normal_fish_pannel/level_progress")) {
        // StartLuckyCard comes through here at each stage, so the listeners are replaced and not
        // added to.
        level->onClick.RemoveAllListeners();
        level->onClick.AddListener([] { MyExperienceHelper::LevelUpgradeByManual(); });
    }
    if (mx::Button* coins = ButtonAt(node(), layouts + "/normal_fish_pannel/booster_coins")) {
        coins->onClick.RemoveAllListeners();
        coins->onClick.AddListener([] { StoreHelper::ShowStore(); });
    }
}

// Picks the counter a reward flies to: true shows the coins, false the shells. CollectBoosters
// calls it before a flight so that its target is visible.
void LuckyCardScene::OpenStatus(bool isNormal) {
    const std::string layouts(kLayouts);
    if (mx::Node* title = Find(layouts + "/title_background")) {
        mx::DOKill(title);
        title->scale = {1, 1, 1};
        SetAlpha(title, 1);
    }
    SetActive(node(), layouts + "/normal_fish_pannel/booster_coins", isNormal);
    // This panel stays visible in both cases, because it also carries the level bar; only its coin
    // counter is switched by isNormal.
    SetAlpha(Find(layouts + "/normal_fish_pannel"), 1);
    // The shell counter stands where the coin counter does: one of them shows.
    SetAlpha(Find(layouts + "/unique_fish_pannel"), isNormal ? 0.f : 1.f);
}

void LuckyCardScene::SetBar(float width) {
    // Sets the width at once, without a tween, and never below 0.
    if (mx::Node* bar = Find(kBar)) bar->size = {std::max(0.f, width), static_cast<float>(LuckyCardRules::kBarHeight)};
}

void LuckyCardScene::PressHelp() {
    // Goes through the button's own event, so it does exactly what a tap on the help button does.
    if (mx::Button* help = ButtonAt(node(), std::string(kLayouts) + "/button_help")) help->onClick.Invoke();
}

// Shows a spent coupon floating up from the counter. It is display only: when the overlay, the
// counter or the asset is missing it does nothing, and the coupon is spent all the same.
void LuckyCardScene::ShowReduceCoupon() {
    UIEffectHelper* overlay = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    mx::Node* coupon = Find(std::string(kLayouts) + "/reward_coupon");
    auto asset = LoaderHelper::GetAsset<mx::Template>(kReduceCoupon);
    if (!overlay || !overlay->UICanvas || !coupon || !asset) return;
    mx::Node* effect = asset->Instantiate(overlay->UICanvas->node());
    effect->SetWorldPosition(coupon->WorldPosition());
    mx::Weak<mx::Node> weak(effect);
    auto* group = effect->GetComponent<mx::CanvasGroup>();
    if (!group) group = effect->AddComponent<mx::CanvasGroup>();
    // The fade starts at 0.8 seconds and would last until 1.8, but the rise below ends at 1.4 and
    // destroys the effect then.
    mx::DOFade(group, 0.f, 1.f).SetDelay(0.8f);
    mx::Tweens::To<mx::Vec3>(
        [weak] {
            // The effect may vanish before the tween ends, so both accessors go through the weak
            // pointer, and a missing node reads as the origin.
            mx::Node* n = weak.Get();
            return n ? n->WorldPosition() : mx::Vec3{};
        },
        [weak](const mx::Vec3& v) {
            if (mx::Node* n = weak.Get()) n->SetWorldPosition(v);
        },
        effect->WorldPosition() + mx::Vec3{0, 1.5f, 0}, 1.4f)
        .SetTarget(mx::NodeTarget(effect), mx::NodeAlive(effect))
        .OnComplete([weak] {
            if (mx::Node* n = weak.Get()) mx::Destroy(n);
        });
}

void LuckyCardScene::Tap(int position) {
    // After a super card the stage is decided, and a closing screen takes no more coupons.
    if (stage_ending_ || closing_) return;
    GameData& game = GameData::Get();
    LuckyCardData* round = Round();
    mx::Node* card = Card(position);
    if (!round || !card) return;
    // 1.
    if (round->reward_coupon_number <= 0) {
        // Refuses without spending: input is held for half a second while the message appears.
        MyStackHelper::AppendInputBusy(0.5f, nullptr);
        Toast("flip_chance_not_enough");
        return;
    }
    // Checked before the coupon is taken, so a coupon can't be spent on an empty pool, where Flip
    // would draw nothing.
    if (round->all_reward.empty()) return;
    // 2. - 3. The coupon, the card and (for the super card) the pending reward: one save.
    round->reward_coupon_number -= 1;
    MyAudioHelper::PlaySound("flip");
    ShowReduceCoupon();
    RefreshRewardCoupon();
    const LuckyCardFlip flip = LuckyCardRules::Flip(*round, position, total_number,
                                                    StageRow(LuckyCardRules::ShownSuperRow(round->reward_index)),
                                                    *random);
    // Recorded in the same save as the coupon and the flipped card. If the game ends before the
    // popup is confirmed, StartLuckyCard finds the reward here and offers it again.
    if (flip.super) LuckyCardRules::SetPending(game, flip.super_reward);
    // The save waits for the end of the frame, so it also takes in the coins or experience that
    // CollectBoosters credits further down.
    GameData::SaveAtEndOfFrame();
    // 6.
    if (auto* button = card->GetComponent<mx::Button>()) button->interactable = false;
    if (!flip.super) {
        // 4.
        const std::optional<float> width = progress_.Flip(static_cast<int>(round->flipping_reward.size()));
        // Flip has moved the counts even when it returned no width, so the copies are refreshed
        // either way.
        current_progress_number = progress_.current;
        stage_progress_number = progress_.stage;
        stage_current_progress = progress_.stage_progress;
        total_current_progress = progress_.total_progress;
        // No width means the bar stays put: in the second stage the 22nd normal card would bring
        // the count to 50 and close the stage too early.
        if (mx::Node* bar = Find(kBar); bar && width) {
            // A quick second tap replaces the running tween, so two tweens don't pull at one bar.
            mx::DOKill(bar);
            mx::DOSizeDelta(bar, {*width, static_cast<float>(LuckyCardRules::kBarHeight)}, kFlipBarSeconds)
                .SetEase(mx::Ease::Linear);
        }
        // 5.
        const bool coins = flip.reward.booster_coins > 0;
        mx::Node* face = card->Find(coins ? kCoinFace : kExpFace);
        // Used here to fill in the number and switch the button off. It also puts the card face
        // up, which the next lines undo so that the turn can start from the back.
        ShowFace(card, flip.reward, false);
        // The turn shows the face.
        if (face) face->SetActive(false);
        if (auto* back = card->GetComponent<mx::Image>()) back->enabled = true;
        StartRoutine(OpenLuckyCardRunning(card, face));
        // A card with coins pays those alone, as its face shows: 12 coins and 5 experience give
        // just the 12 coins.
        if (coins || flip.reward.reward_exp > 0)
            StartRoutine(CollectBoosters(face, flip.reward.booster_coins, coins ? 0 : flip.reward.reward_exp, 0));
        return;
    }
    // 7.
    stage_ending_ = true;
    // Keeps the fish names of the super card just drawn; StartLuckyCard empties the list.
    string_fishes = flip.super_reward.fishes;
    mx::Node* face = ShowSuperFace(card, flip.super_reward);
    super_face_ = face;
    // Hidden again with the back showing, so that the super card turns over like any other.
    if (face) face->SetActive(false);
    if (auto* back = card->GetComponent<mx::Image>()) back->enabled = true;
    StartRoutine(OpenLuckyCardRunning(card, face));
    if (mx::Node* bar = Find(kBar)) {
        mx::DOKill(bar);
        // 0.05 seconds for each card still face down: a super card on the 17th of 25 flips fills
        // the bar in 0.4 seconds, and one on the last flip does so at once.
        const float seconds =
            static_cast<float>(total_number - static_cast<int>(round->flipping_reward.size())) * 0.05f;
        // Copied for the callback, because the member can change before the tween ends.
        const int stage = reward_round_number;
        mx::Weak<LuckyCardScene> self(this);
        mx::DOSizeDelta(bar, {LuckyCardProgress::SuperWidth(stage), static_cast<float>(LuckyCardRules::kBarHeight)},
                        std::max(0.f, seconds))
            .SetEase(mx::Ease::Linear)
            .OnComplete([self, stage] {
                // The mark lights only once the bar has reached it.
                if (LuckyCardScene* s = self.Get()) s->LightMark(stage);
            });
    }
    // The pending reward is already recorded, so the popup only has to confirm it.
    StartRoutine(CollectSuperBoosters(flip.super_reward));
}

void LuckyCardScene::LightMark(int stage) {
    mx::Node* marks = Find(kMarks);
    // The index may lie outside the marks when the prefab has fewer of them; then nothing lights.
    if (!marks || stage < 0 || static_cast<std::size_t>(stage) >= marks->ChildCount()) return;
    mx::Node* mark = marks->GetChild(static_cast<std::size_t>(stage));
    mx::Node* normal = mark->Find("normal");
    mx::Node* light = mark->Find("light");
    mx::Weak<mx::Node> weak_normal(normal);
    mx::Weak<mx::Node> weak_light(light);
    if (!normal || !light) return;
    // The normal part shrinks to 0.3 in 0.2 seconds, and the light part then grows from the same
    // 0.3, so the two look like one mark changing.
    mx::DOScale(normal, 0.3f, 0.2f).SetEase(mx::Ease::InBack).OnComplete([weak_normal, weak_light] {
        if (mx::Node* n = weak_normal.Get()) n->SetActive(false);
        if (mx::Node* l = weak_light.Get()) {
            l->SetActive(true);
            l->scale = {0.3f, 0.3f, 1};
            mx::DOScale(l, 1.f, 0.2f).SetEase(mx::Ease::OutBack);
        }
    });
}

mx::Routine LuckyCardScene::OpenLuckyCardRunning(mx::Node* lucky_card_background, mx::Node* lucky_card_front) {
    // Both nodes can be destroyed while the routine waits, for instance when the screen closes in
    // the middle of a turn, so they are looked up again after each wait.
    mx::Weak<mx::Node> card(lucky_card_background);
    mx::Weak<mx::Node> face(lucky_card_front);
    if (!lucky_card_background) co_return;
    // The turn takes 0.35 seconds: the card narrows for 0.15, widens again without its back for
    // 0.1, and then the face unfolds for 0.1.
    mx::DOScaleX(lucky_card_background, 0, 0.15f);
    const mx::WaitSeconds half(0.15);
    co_await half;
    if (mx::Node* c = card.Get()) {
        if (auto* back = c->GetComponent<mx::Image>()) back->enabled = false;
        // Sets the exact zero, since the wait and the tween need not end in the same frame.
        c->scale.x = 0;
        mx::DOScaleX(c, 1, 0.1f);
    }
    const mx::WaitSeconds rest(0.1);
    co_await rest;
    if (mx::Node* f = face.Get()) {
        f->SetActive(true);
        f->scale.x = 0;
        mx::DOScaleX(f, 1, 0.1f);
    }
}

// Starts the flights for coins, experience and shells from a spot just above the given face. With
// credited false the amount is booked as the flight starts; with credited true it only flies,
// because PaySuperReward has booked it already and a second booking would pay twice.
mx::Routine LuckyCardScene::CollectBoosters(mx::Node* reward_layouts, int booster_coins, int level_exp,
                                            int booster_shell, bool credited) {
    // No wait for the frame's end: what a flip pays is credited in the flip's own frame,
    // with its coupon, in one save.
    mx::Node* at = reward_layouts;
    // Without a face the flight starts at the world origin, and a missing counter below makes it
    // end where it started.
    const mx::Vec3 p = at ? at->WorldPosition() + mx::Vec3{0, 0.25f, 0} : mx::Vec3{};
    const std::string layouts(kLayouts);
    if (booster_coins > 0) {
        // Brings the coin counter into view before its position is read as the target.
        OpenStatus(true);
        mx::Node* counter = Find(layouts + "/normal_fish_pannel/booster_coins");
        const mx::Vec3 end = counter ? counter->WorldPosition() : p;
        const std::string icon = PassLevelHelper::IconTemplate(BoosterHelper::kCoins);
        // The icon count is capped and not the amount: 5 coins fly as 5 icons, 300 coins as 12.
        if (credited)
            LuckyCardHelper::ShowRewards(this, p, end, icon, BoosterHelper::kCoins, std::min(booster_coins, kCoinIcons),
                                         nullptr);
        else
            LuckyCardHelper::AppendRewards(this, p, end, icon, BoosterHelper::kCoins, booster_coins,
                                           std::min(booster_coins, kCoinIcons), nullptr, 1);
    }
    if (level_exp > 0) {
        OpenStatus(true);
        MyExperienceHelper::InsertExperienceWithEffect(this, level_exp, p);
    }
    if (booster_shell > 0) {
        // Swaps the coin counter for the shell counter. When a reward has both, this comes last,
        // so the shell counter is the one that stays visible.
        OpenStatus(false);
        mx::Node* counter = Find(layouts + "/unique_fish_pannel/booster_shell");
        const mx::Vec3 end = counter ? counter->WorldPosition() : p;
        const std::string icon = PassLevelHelper::IconTemplate(BoosterHelper::kShell);
        if (credited)
            LuckyCardHelper::ShowRewards(this, p, end, icon, BoosterHelper::kShell, kCoinIcons, nullptr);
        else
            LuckyCardHelper::AppendRewards(this, p, end, icon, BoosterHelper::kShell, booster_shell, kCoinIcons,
                                           nullptr, 1);
    }
    // The body waits for nothing, and this is its only coroutine keyword; without it the function
    // would not be a coroutine and would have to return a Routine itself.
    co_return;
}

BaseScene* LuckyCardScene::CollectBoosters(std::vector<BoosterConfig> booster_configs,
                                           std::vector<std::string> fishes, std::function<void()> callback) {
    // An empty id stands for no fish and must not reach the popup as an entry.
    std::erase(fishes, std::string());
    return MyDirtyHelper::LuckyCardCollectBoosters(std::move(booster_configs), std::move(fishes),
                                                   std::move(callback));
}

// The reward is taken by value, so the routine has its own copy across the wait. Used both right
// after a super flip and when a reopened screen resumes a pending reward.
mx::Routine LuckyCardScene::CollectSuperBoosters(LuckyCardSuperReward reward) {
    co_await mx::NextFrame{};
    std::vector<BoosterConfig> lines;
    if (reward.coins > 0) lines.push_back({BoosterHelper::kCoins, reward.coins});
    if (reward.shells > 0) lines.push_back({BoosterHelper::kShell, reward.shells});
    // Taken from the kind and not from the list, so it also holds for a fish reward that names no
    // fish.
    const bool fish = reward.kind == LuckyCardSuperReward::Kind::Fish;
    mx::Weak<LuckyCardScene> self(this);
    // The reward stays pending until the OK; then the record moves on whether or not this
    // screen is still there.
    BaseScene* popup = CollectBoosters(std::move(lines), reward.fishes, [self, reward, fish] {
        // False means that nothing was pending any more, so a repeated OK starts no second flight
        // and no second stage change.
        if (!PaySuperReward()) return;
        if (LuckyCardScene* s = self.Get(); s && !s->IsPendingDestroy()) {
            s->OnSuperConfirmed(reward, fish);
        } else {
            // Without the screen there is no flight to tell the counters about the new amounts, so
            // they are told directly.
            BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
            BoosterHelper::BoosterInvoke(BoosterHelper::kShell);
        }
    });
    if (!popup) mx::log::Error("[LuckyCard] the super reward's popup did not open; it waits for the next opening");
}

// Books what GameData holds as pending, not what the popup displayed. Credit, clearing and the
// step to the next stage happen in one go with one save, so the saved game has either the pending
// reward or the paid one. It uses no member of the screen, so it also works after the screen is
// gone.
bool LuckyCardScene::PaySuperReward() {
    GameData& game = GameData::Get();
    LuckyCardData* round = Round();
    if (!LuckyCardRules::Pending(game) || !round) return false;
    const LuckyCardSuperReward reward = LuckyCardRules::PendingReward(game);
    if (reward.coins > 0) BoosterHelper::RecordBooster(BoosterHelper::kCoins, reward.coins, 1, false);
    if (reward.shells > 0) BoosterHelper::RecordBooster(BoosterHelper::kShell, reward.shells, 1, false);
    // The reward was copied above, before this wipes it.
    LuckyCardRules::ClearPending(game);
    // The lit marks don't change here: a pending reward at index 1 showed 1 + 1 = 2 marks, and the
    // paid one shows 2 by its index.
    round->reward_index += 1;
    // A fish ends the cycle and starts a new one at stage 0. Coins and shells only clear the
    // cards, and the next StartLuckyCard deals the next stage.
    if (reward.kind == LuckyCardSuperReward::Kind::Fish)
        LuckyCardHelper::RefreshActivity();
    else
        round->ResetCard();
    GameData::SaveAtEndOfFrame();
    return true;
}

void LuckyCardScene::OnSuperConfirmed(LuckyCardSuperReward reward, bool fish) {
    // The credit is made; the coins and shells only fly.
    StartRoutine(CollectBoosters(super_face_.Get(), reward.coins, 0, reward.shells, true));
    if (fish) {
        // Set before closing, so that a press on the close button during the fade doesn't close
        // the screen again.
        closing_ = true;
        MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
        if (HomeScene* hub = hub_.Get()) hub->UpdateLevelProgress();
        // Run only on this path, after a fish has ended the cycle; an ordinary Close doesn't call
        // it.
        if (finish_) finish_();
        return;
    }
    // The stage shown is the one that ended; its cards turn back before the next is dealt.
    std::vector<int> positions;
    for (int i = 0; i < total_number; ++i) {
        mx::Node* card = Card(i);
        auto* back = card ? card->GetComponent<mx::Image>() : nullptr;
        // Flipped cards are recognised by their hidden back, since PaySuperReward has already
        // reset the record that listed them.
        if (back && !back->enabled) positions.push_back(i);
    }
    StartRoutine(StartLuckyCardRunning(std::move(positions)));
}

// Turns the finished stage's cards back together and then deals the next one through
// StartLuckyCard. The positions are taken by value because they are needed after the first wait.
mx::Routine LuckyCardScene::StartLuckyCardRunning(std::vector<int> flipped_positions) {
    for (int i = 0; i < total_number; ++i)
        if (mx::Node* card = Card(i))
            if (auto* button = card->GetComponent<mx::Button>()) button->interactable = false;
    // Lives in the routine's frame, so touches stay blocked across both waits, until the new stage
    // is dealt or the routine is destroyed early.
    ScreenLock lock(this);
    const mx::WaitSeconds wait(kTurnBackWait);
    co_await wait;
    MyAudioHelper::PlaySound("ui_close");
    for (int position : flipped_positions) {
        mx::Node* card = Card(position);
        if (!card) continue;
        mx::Weak<mx::Node> weak(card);
        mx::Sequence& s = mx::Tweens::MakeSequence();
        s.Append(mx::DOScaleX(card, 0, 0.15f));
        // Runs when the card is edge-on, so the change from face to back can't be seen.
        s.AppendCallback([weak] {
            mx::Node* c = weak.Get();
            if (!c) return;
            for (std::string_view face : {kCoinFace, kExpFace, kSuperFace})
                if (mx::Node* f = c->Find(face)) f->SetActive(false);
            if (auto* back = c->GetComponent<mx::Image>()) back->enabled = true;
        });
        s.Append(mx::DOScaleX(card, 1, 0.15f));
        // Ties the sequence to the card, so it does not go on after the card is destroyed.
        s.SetTarget(mx::NodeTarget(card), mx::NodeAlive(card));
    }
    // Matches the two halves of 0.15 seconds; a shorter wait would let StartLuckyCard destroy the
    // cards in the middle of their turn.
    const mx::WaitSeconds turned(0.3);
    co_await turned;
    // The stored callbacks are passed by value, so StartLuckyCard can move its copies back into
    // the same members.
    if (config_) StartLuckyCard(*config_, running_call_, finish_);
}

mx::Routine LuckyCardScene::InstantiateFish(mx::Node* reward_background_transform, std::string string_fish) {
    if (string_fish.empty() || !reward_background_transform) co_return;
    // An id missing from the catalogue costs only the picture: it is logged and the reward itself
    // is unaffected.
    if (!MyAquariumHelper::GetFishConfig(string_fish)) {
        mx::log::Warningf("[LuckyCard] no fish {} in the catalogue; no picture", string_fish);
        co_return;
    }
    // The parameter is moved into CreateFish on the next line, so the callback needs its own copy
    // of the id.
    const std::string id = string_fish;
    mx::Routine create = FishHelper::CreateFish(std::move(string_fish), reward_background_transform, {0, 0, 0},
                                                [id](mx::Node* fish) {
                                                    fish->size = {150, 150};
                                                    fish->AddComponent<ViewFish>();
                                                    const FishConfig* config = MyAquariumHelper::GetFishConfig(id);
                                                    // A missing config or a scale of 0 or less falls
                                                    // back to 1, or the fish would be invisible or
                                                    // mirrored.
                                                    const float scale = config && config->view_scale > 0
                                                                            ? config->view_scale
                                                                            : 1.f;
                                                    fish->scale = {scale, scale, 1};
                                                    if (fish->ChildCount() > 0)
                                                        fish->GetChild(0)->SetAnchoredPosition({0, 0});
                                                });
    co_await create;
}

void LuckyCardScene::Close() {
    // The first call wins; a second press during the fade, or a press after a fish has closed the
    // screen, does nothing. A pending reward is left in GameData for the next opening.
    if (std::exchange(closing_, true)) return;
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    // Experience may have been gained on this screen, so the hub's level bar is refreshed on the
    // way out.
    if (HomeScene* hub = hub_.Get()) hub->UpdateLevelProgress();
}
