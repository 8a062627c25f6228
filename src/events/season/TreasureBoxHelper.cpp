/*
 * Runs the treasure box from its tier table to the payout. LevelCompleted credits a star and
 * queues its animation, which ends in StartInitialized; that redraws the hub widget and picks what
 * a tap opens, the info screen or, for a full box, the reward screen. There DrawReward fixes and
 * saves the result before it is shown, and ConfirmReward pays it and moves to the next tier.
 * Progress is shared through GameData, and UpdateData has to run before the counters are read so
 * that an ended round is replaced first. The tier table must be loaded before the rest is used.
 */
#include "events/season/TreasureBoxHelper.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "events/TableAsset.hpp"
#include "events/season/EventHomeButton.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/HubLocks.hpp"
#include "events/season/RoundClock.hpp"
#include "events/season/RoundExtension.hpp"
#include "events/season/TreasureBoxEffect.hpp"
#include "events/season/TreasureBoxScene.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BaseScene.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/ParticleSystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/SpriteHelper.hpp"
#include "framework/StringExtension.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ThemeHelper.hpp"
#include "screens/TutorialHelper.hpp"

namespace {

// A null hub gives a null widget, so callbacks can pass on a weak reference that has expired.
mx::Node* Widget(HomeScene* hub) { return hub ? hub->node()->Find(TreasureBoxHelper::kWidgetPath) : nullptr; }

// The body's welcome of a star or of a full box: 1.2, 0.95, back to 1.
void Punch(mx::Sequence& s, mx::Node* body) {
    // Takes 0.35 seconds in all, the same as the fill animation and the wait beside it in
    // LevelCompletedRunning.
    s.Append(mx::DOScale(body, 1.2f, 0.15f)).Append(mx::DOScale(body, 0.95f, 0.15f)).Append(mx::DOScale(body, 1.f, 0.05f));
}

void StopBody(mx::Node* body) {
    // The tweens are killed before the reset; a running shake would overwrite the rotation again.
    // Needed because the full box shakes in an endless loop.
    mx::DOKill(body);
    body->rotation_z = 0;
    body->scale = {1, 1, 1};
}

// The widget drawn with `stars` of the current tier: sprites, fill and label.
void DrawWidget(mx::Node* widget, int stars, int level_star, int index) {
    // The index counts from 0 and the sprite names from 1, so index 0 draws "image_chest_1_2"
    // below and "image_chest_1_1" above. With 3 of 12 stars the fill is 0.25; a tier size of 0
    // gives an empty bar instead of a division by zero.
    if (!widget) return;
    if (mx::Node* down = widget->Find("box/down"))
        if (auto* image = down->GetComponent<mx::Image>()) image->SetSprite(TreasureBoxHelper::GetBoxIconDown(index + 1));
    if (mx::Node* up = widget->Find("box/up"))
        if (auto* image = up->GetComponent<mx::Image>()) image->SetSprite(TreasureBoxHelper::GetBoxIcon(index + 1));
    if (mx::Node* fill = widget->Find("progress"))
        if (auto* image = fill->GetComponent<mx::Image>())
            image->SetFillAmount(level_star > 0 ? static_cast<float>(stars) / static_cast<float>(level_star) : 0.f);
    scenebinding::SetText(widget, "label", mx::Formatter::Format("{0}/{1}", stars, level_star));
}

mx::Vec3 LocalIn(mx::Node* parent, mx::Vec3 world) {
    // Drops the depth: the result lies at z = 0 in the parent's space, ready to be used as a
    // child's position.
    const mx::Vec2 p = parent->InverseTransformPoint({world.x, world.y});
    return {p.x, p.y, 0};
}

// Gives -1 for an empty table, which is no valid upper bound for a clamp from 0, so callers check
// that the event is open first.
int LastIndex() { return static_cast<int>(TreasureBoxHelper::treasure_box_configs.size()) - 1; }

}  // namespace

// --- the table ---

void TreasureBoxHelper::ParseConfig(std::string_view text) {
    // Emptied first and filled at the very end, so a table with a fault leaves the event closed
    // rather than half loaded with old or partial tiers.
    treasure_box_configs.clear();
    treasure_box_config_home = TreasureBoxConfigHome{};
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::Cells, 0, "treasure_box_config.csv"});
    std::vector<TreasureBoxConfig> tiers;
    const char* fault = nullptr;
    // Tiers start at the third line; the first one carries the round length and the second is
    // skipped. The loop stops at the first fault, which is the one reported.
    for (std::size_t line = 2; line < reader.LineCount() && fault == nullptr; ++line) {
        const mx::TableRow row = reader.Row(line);
        // Blank lines and lines with a single cell are passed over, not treated as faults.
        if (row.Empty() || row.CellCount() <= 1) continue;
        if (row.CellCount() < 4) {
            fault = "a tier row has fewer than four cells";
            break;
        }
        // The cells are the stars needed, the lowest and the highest coin count, and a flag that
        // is true for a number above 0.
        TreasureBoxConfig tier{row.Int(0), row.Int(1), row.Int(2), row.Int(3) > 0};
        // Equal bounds are accepted and give a fixed amount: 50 to 50 yields 50 coins.
        if (tier.level_star < 1)
            fault = "a box needs at least one star";
        else if (tier.random_start_coins < 0)
            fault = "a box holds negative coins";
        else if (tier.random_start_coins > tier.random_limit_coins)
            fault = "a coin range runs backwards";
        tiers.push_back(tier);
    }
    if (fault == nullptr && reader.LineCount() < 1) fault = "it is empty";
    if (fault == nullptr && (tiers.size() < 3 || tiers.size() > 4)) fault = "it needs three or four tiers";
    // The number of days is the second cell of the first line; an empty text counts as 0 days.
    const int days = reader.LineCount() > 0 ? reader.Row(0).Int(1) : 0;
    // A round under a day ends at today's midnight: it would clear the box at every refresh.
    if (fault == nullptr && days < 1) fault = "its rounds are shorter than a day";
    if (fault != nullptr) {
        mx::log::Errorf("{} table unreadable: {}; the treasure box stays closed", kTag, fault);
        return;
    }
    // A warning only, the tier is still loaded. RandomCoins splits 5 coins over three slots into
    // 3, 2 and 0.
    for (std::size_t i = 0; i < tiers.size(); ++i)
        if (tiers[i].random_start_coins < 6)
            mx::log::Warningf("{} box {} may hold fewer than 6 coins: its first slots can take all of them", kTag,
                              i + 1);
    // Published after the checks have passed, so duration and tiers come from the same table.
    treasure_box_config_home.duration_days = days;
    treasure_box_configs = std::move(tiers);
}

void TreasureBoxHelper::LoadTables() {
    treasure_box_configs.clear();
    treasure_box_config_home = TreasureBoxConfigHome{};
    auto text = TableAsset::Text("treasure_box_config.csv");
    if (!text) {
        mx::log::Errorf("{} treasure_box_config.csv is missing; the treasure box stays closed", kTag);
        return;
    }
    ParseConfig(*text);
}

mx::Routine TreasureBoxHelper::StartInitializedConfig() {
    // The load itself is synchronous; the frame after it merely lets the caller continue on the
    // next one.
    LoadTables();
    co_await mx::NextFrame{};
}

// The tier is clamped to the table but the index comes back as stored: with four tiers and a
// stored index of 6 the result is the fourth tier and 6. Callers that use the index for sprites or
// lookups clamp it themselves. An empty table gives a null tier.
std::pair<const TreasureBoxConfig*, int> TreasureBoxHelper::GetRewardBox() {
    const int index = GameData::Get().treasure_box_reward_index;
    if (treasure_box_configs.empty()) return {nullptr, index};
    const std::size_t last = treasure_box_configs.size() - 1;
    const std::size_t at = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), last);
    return {&treasure_box_configs[at], index};
}

void TreasureBoxHelper::UpdateData() {
    GameData& data = GameData::Get();
    auto& round = data.treasure_box_data;
    if (!round) {
        // A new record has an end of 0 ticks, which lies in the past, so the check below goes on
        // to set up its first round in the same call.
        round.emplace();
        GameData::SaveAtEndOfFrame();
    }
    if (!RoundClock::Expired(round->Ticks(), MySystemHelper::Now())) return;
    // Settled before the round changes: DrawReward returns a stored result as it is, so one left
    // behind would be replayed inside the new round.
    if (data.treasure_box_pending_reward) {
        // Drawn (its card owned already) but not confirmed: the player keeps what was shown.
        const int coins = data.treasure_box_pending_reward->TotalCoins();
        data.treasure_box_pending_reward.reset();
        // The total was read and the record cleared beforehand, so the same box cannot be paid a
        // second time by ConfirmReward.
        if (coins > 0) BoosterHelper::RecordBooster(BoosterHelper::kCoins, coins, 1, true);
        mx::log::Infof("{} the round ended with an opened box unconfirmed; its {} coins are paid", kTag, coins);
        MemoryStringExtensions::showAsToast(
            mx::Formatter::Format(scenebinding::Text("treasure_box_paid_at_end"), coins));
    }
    RoundExtension::RefereshRound(*round, treasure_box_config_home);
    GameData::SaveAtEndOfFrame();
}

// --- sprites ---

std::shared_ptr<const mx::Sprite> TreasureBoxHelper::GetBoxIcon(int id) {
    return SpriteHelper::GetSrpite(kAtlas, mx::Formatter::Format("image_chest_{0}_1", id));
}
std::shared_ptr<const mx::Sprite> TreasureBoxHelper::GetBoxIconDown(int id) {
    return SpriteHelper::GetSrpite(kAtlas, mx::Formatter::Format("image_chest_{0}_2", id));
}
std::shared_ptr<const mx::Sprite> TreasureBoxHelper::GetRewardBg(int id) {
    return SpriteHelper::GetSrpite(mx::Formatter::Format("bg_tips_{0}_1.png", id));
}
std::shared_ptr<const mx::Sprite> TreasureBoxHelper::GetRewardTips(int id) {
    return SpriteHelper::GetSrpite(mx::Formatter::Format("bg_tips_{0}_2.png", id));
}

// --- the hub ---

void TreasureBoxHelper::StartInitialized(HomeScene* home_scene) {
    mx::Node* widget = Widget(home_scene);
    if (!widget) {
        if (home_scene) mx::log::Warningf("{} the hub has no treasure box widget", kTag);
        return;
    }
    if (!Open()) {
        widget->SetActive(false);
        return;
    }
    widget->SetActive(true);
    // Comes before the counters are read, so a round that has just ended is drawn as the new,
    // empty one.
    UpdateData();
    const GameData& data = GameData::Get();
    const auto [tier, index] = GetRewardBox();
    const int shown_index = std::clamp(index, 0, LastIndex());
    DrawWidget(widget, data.treasure_box_level_star, tier->level_star, shown_index);
    mx::Node* body = widget->Find("box");
    auto* button = body ? body->GetComponent<mx::Button>() : nullptr;
    if (!button) return;
    StopBody(body);
    // Without this a redraw would stack listeners, and one tap would open several screens.
    button->onClick.RemoveAllListeners();
    // The listeners may outlive the hub; a weak reference turns into null instead of dangling.
    mx::Weak<HomeScene> hub(home_scene);
    if (data.treasure_box_level_star < tier->level_star) {
        button->onClick.AddListener([hub] { OpenTreasureBoxScene(hub.Get()); });
        return;
    }
    // Full: it welcomes the player, then keeps shaking until opened.
    mx::Weak<mx::Node> weak_body(body);
    mx::Sequence& s = mx::Tweens::MakeSequence();
    s.SetTarget(mx::NodeTarget(body), mx::NodeAlive(body));
    Punch(s, body);
    // The shake begins after the welcome has finished, so the two do not fight over the body, and
    // loops without end.
    s.OnComplete([weak_body] {
        if (mx::Node* b = weak_body.Get()) mx::DOShakeRotation(b, 1, 10, 6, 90, false).SetLoops(-1);
    });
    button->onClick.AddListener([hub, weak_body] {
        // The body is put back upright before the screen opens, as the endless shake would
        // otherwise go on behind it.
        if (mx::Node* b = weak_body.Get()) StopBody(b);
        OpenRewardScene(hub.Get());
    });
}

void TreasureBoxHelper::OpenTreasureBoxScene(HomeScene* home_scene) {
    mx::Weak<HomeScene> hub(home_scene);
    EventHomeButton::Open<TreasureBoxScene>(
        std::string(kScreenBundle), std::string(kScreen), {}, kGray, [hub](TreasureBoxScene* scene) {
            EventScreenScope::Begin(scene);
            // Read when the screen has arrived, not when the button was tapped, so it shows the
            // current tier.
            const auto [tier, index] = GetRewardBox();
            (void)index;
            scene->StartTreasureBox(*tier, [hub] { StartInitialized(hub.Get()); });
        });
}

void TreasureBoxHelper::OpenRewardScene(HomeScene* home_scene) {
    mx::Weak<HomeScene> hub(home_scene);
    EventHomeButton::Open<BaseScene>(
        std::string(kRewardBundle), std::string(kRewardScreen), &SceneEffects::ColorFadeInEffect, kGray,
        [hub](BaseScene* scene) {
            const GameData& data = GameData::Get();
            // A result drawn before (and not confirmed) opens its own tier again.
            int index = data.treasure_box_pending_reward ? data.treasure_box_pending_reward->tier
                                                         : GetRewardBox().second;
            index = std::clamp(index, 0, LastIndex());
            // Started on the screen itself; the callback redraws the hub once the box is
            // confirmed.
            scene->StartRoutine(StartTreasureBoxRewardRunning(GetTreasureBoxConfig(index), index, scene,
                                                              [hub] { StartInitialized(hub.Get()); }));
        });
}

// Returns the star count before the credit, which the animation needs as its starting point, or -1
// when the event is closed.
int TreasureBoxHelper::CreditStar() {
    if (!Open()) return -1;
    // An expired round is replaced first, so the star counts for the new one.
    UpdateData();
    GameData& data = GameData::Get();
    const int old = data.treasure_box_level_star;
    // Capped at a full box: with a tier of 10 stars, 9 becomes 10 and 10 stays 10. Stars won while
    // a full box waits are not carried over.
    data.treasure_box_level_star = std::min(old + 1, GetRewardBox().first->level_star);
    GameData::SaveAtEndOfFrame();
    return old;
}

void TreasureBoxHelper::LevelCompleted() {
    const int old = CreditStar();
    if (old < 0) return;
    // The star is already credited and due to be saved; only its animation waits in the queue, so
    // nothing is lost if it is not played. The old count travels by value.
    MyStackHelper::AppendStack(
        [old] {
            HomeScene* hub = EventHomeButton::Hub();
            if (!hub || !Widget(hub)) return false;
            hub->StartRoutine(LevelCompletedRunning(hub, old));
            return true;
        },
        0, "TreasureBoxHelper::LevelCompleted");
}

void TreasureBoxHelper::LevelCompletedTutorial() {
    if (!Open()) return;
    const GameData& data = GameData::Get();
    // Meant for the first tier alone, and for a single time.
    if ((data.treasure_box_data && data.treasure_box_data->play_tutorial) || data.treasure_box_reward_index != 0)
        return;
    // The tutorial points at the box to be opened, so it waits until the box is full.
    if (data.treasure_box_level_star < GetRewardBox().first->level_star) return;
    MyStackHelper::AppendStack(
        [] {
            HomeScene* hub = EventHomeButton::Hub();
            // Checked when the entry runs, since the hub may have changed after it was queued.
            mx::Button* button = hub ? scenebinding::ButtonAt(hub->node(), kBoxPath) : nullptr;
            if (!button || !button->node()->ActiveInHierarchy()) return false;
            GameData& d = GameData::Get();
            if (!d.treasure_box_data) d.treasure_box_data.emplace();
            // Marked as played before the tutorial starts; an interruption then cannot bring it up
            // again.
            d.treasure_box_data->play_tutorial = true;
            GameData::SaveAtEndOfFrame();
            TutorialInfo info;
            info.tutorial_button = button;
            info.tutorial_arrow_angle = 30;
            info.tutorial_arrow_position = kTutorialArrowPosition;
            TutorialHelper::StartButtonTutorial(std::move(info));
            return true;
        },
        0, "TreasureBoxHelper::LevelCompletedTutorial");
    MyStackHelper::AppendDelayStack(1);
}

mx::Routine TreasureBoxHelper::LevelCompletedRunning(HomeScene* home_scene, int old_star) {
    // Declared outside the block below, so it is destroyed last, after the three guards inside it
    // and after the final redraw.
    const hublocks::QueueOnward onward;
    mx::Weak<HomeScene> hub(home_scene);
    {
        const hublocks::QueueHold hold("treasure_box");
        const hublocks::TouchesOff touches(home_scene);
        const hublocks::AquariumTouchesOff aquarium;
        mx::Node* widget = Widget(home_scene);
        mx::Node* body = widget ? widget->Find("box") : nullptr;
        const auto [tier, index] = GetRewardBox();
        const int level_star = tier->level_star;
        const int stars = GameData::Get().treasure_box_level_star;
        const int shown_index = std::clamp(index, 0, LastIndex());
        if (body) StopBody(body);
        // Draws the old count although the saved one has already risen, which gives the fill
        // something to grow from: 4 of 10 is drawn, then the bar runs from 0.4 to 0.5.
        DrawWidget(widget, old_star, level_star, shown_index);
        mx::Weak<mx::Node> weak_body(body);
        ::UICanvas* canvas = home_scene->GetUICanvas();
        auto star_asset = LoaderHelper::GetAsset<mx::Template>(kStarTemplate);
        if (!star_asset) mx::log::Warningf("{} no {}; the star lands without its flight", kTag, kStarTemplate);
        // A missing template or canvas costs just the flight; the sound, fill and punch still
        // follow.
        if (body && canvas && star_asset) {
            mx::Node* star = star_asset->Instantiate(canvas->node());
            // Both ends of the flight are turned from world space into the canvas's space, because
            // the path tween moves the local position.
            star->position = LocalIn(star->Parent(), kStarStart);
            star->scale = {1.3f, 1.3f, 1};
            const mx::Vec3 target = LocalIn(star->Parent(), body->WorldPosition());
            mx::DOScale(star, 0.3f, 1.5f);
            mx::DORotateZ(star, 90, 1);
            mx::DOLocalPath(star, {star->position, star->position, target}, 1).SetEase(mx::Ease::InExpo);
            mx::Weak<mx::Node> weak_star(star);
            // Removed just after the one-second flight, by a sequence of its own, so the star goes
            // even if this routine stops at the hub check. The 1.5-second shrinking is cut off
            // there on purpose of the shorter flight.
            mx::Tweens::MakeSequence().AppendInterval(1.01f).AppendCallback([weak_star] {
                if (mx::Node* s = weak_star.Get()) mx::Destroy(s);
            });
        }
        co_await mx::WaitSeconds(1);
        // The hub may have closed during the flight; what follows would touch its nodes.
        if (!hub.Get()) co_return;
        MyAudioHelper::PlaySound("get_star");
        if (mx::Node* w = Widget(hub.Get()))
            if (mx::Node* fill = w->Find("progress"))
                if (auto* image = fill->GetComponent<mx::Image>()) {
                    mx::Weak<mx::Image> weak_image(image);
                    // Starts from what is on the bar now, so the fill does not jump.
                    const float from = image->GetFillAmount();
                    const float to = static_cast<float>(stars) / static_cast<float>(level_star);
                    mx::Tweens::Value<float>(from, to, 0.35f,
                                             [weak_image](float v) {
                                                 if (mx::Image* i = weak_image.Get()) i->SetFillAmount(v);
                                             })
                        .SetTarget(mx::NodeTarget(fill), mx::NodeAlive(fill));
                }
        if (mx::Node* b = weak_body.Get()) {
            mx::Sequence& s = mx::Tweens::MakeSequence();
            s.SetTarget(mx::NodeTarget(b), mx::NodeAlive(b));
            Punch(s, b);
        }
        // Lets the fill and the punch finish; the quarter second after it is a rest before the
        // guards are released.
        co_await mx::WaitSeconds(0.35f);
        co_await mx::WaitSeconds(0.25f);
    }
    // Redraws from the saved state and sets the right tap action, which matters when this star has
    // filled the box. An expired hub is ignored there.
    StartInitialized(hub.Get());
}

// --- opening a full box ---

std::vector<int> TreasureBoxHelper::RandomCoins(const TreasureBoxConfig& treasure_box_config, int number) {
    // Splits a random total into `number` parts that add up to it, each but the last close to the
    // average of what is left. For 100 coins in three slots the average is 33 and the spread 3, so
    // the first part is 30 to 35; after a 30 the next average is 35, and the last slot takes the
    // rest.
    std::vector<int> parts;
    // The upper end of an integer Range is excluded, hence the 1 added to include the limit.
    int total = mx::Random::Range(treasure_box_config.random_start_coins, treasure_box_config.random_limit_coins + 1);
    while (number > 1) {
        const int avg = total / number;
        const int k = avg / 10;
        // Averages below 10 have no spread: k would be 0.
        const int delta = k > 0 ? mx::Random::Range(-k, k) : 0;
        int part = avg + delta;
        // The order counts: the minimum of 3 is applied first and the cap second, so the slots
        // cannot hand out more than is left. With 2 coins left the part is 2.
        if (part < 3) part = 3;
        if (part > total) part = total;
        parts.push_back(part);
        number -= 1;
        total -= part;
    }
    if (number == 1) parts.push_back(total);
    return parts;
}

const TreasureBoxPendingReward& TreasureBoxHelper::DrawReward(const TreasureBoxConfig& tier, int index) {
    GameData& data = GameData::Get();
    // Opening the box again gives the stored result and draws nothing new, so closing the screen
    // cannot be used to roll again.
    if (data.treasure_box_pending_reward) return *data.treasure_box_pending_reward;
    TreasureBoxPendingReward reward;
    reward.tier = index;
    int card_slots = 0;
    // A card takes one of the three slots and leaves two for coins. If there is no theme to give,
    // the three slots hold coins.
    if (tier.specail_reward && ThemeHelper::IsThemePoskerRewardAble()) {
        const auto [kind, theme] = ThemeHelper::NextThemeReward();
        if (theme) {
            // Owned at once, as the theme screen counts it.
            auto& owned = kind == ThemeRewardType::poker_back ? data.poker_backgrounds : data.poker_fronts;
            // Ownership and the pending result go into the same save, and ConfirmReward does not
            // add the card again.
            owned.push_back(theme->identifier);
            reward.theme_kind = static_cast<int>(kind);
            reward.theme_identifier = theme->identifier;
            card_slots = 1;
        }
    }
    reward.coins = RandomCoins(tier, 3 - card_slots);
    data.treasure_box_pending_reward = std::move(reward);
    GameData::SaveAtEndOfFrame();
    // Reads the stored copy, since `reward` has been moved from.
    mx::log::Infof("{} box {} opened: {} coins{}", kTag, index + 1, data.treasure_box_pending_reward->TotalCoins(),
                   data.treasure_box_pending_reward->theme_identifier.empty()
                       ? std::string()
                       : " and card " + data.treasure_box_pending_reward->theme_identifier);
    return *data.treasure_box_pending_reward;
}

int TreasureBoxHelper::ConfirmReward() {
    GameData& data = GameData::Get();
    // Nothing pending means nothing to pay, so a repeated call returns 0 and leaves the progress
    // alone.
    if (!data.treasure_box_pending_reward) return 0;
    const int coins = data.treasure_box_pending_reward->TotalCoins();
    data.treasure_box_pending_reward.reset();
    if (coins > 0) BoosterHelper::RecordBooster(BoosterHelper::kCoins, coins, 1, false);
    data.treasure_box_level_star = 0;
    // With four tiers the index climbs from 0 to 3 and then stays there; further boxes opened on
    // the last tier are counted instead.
    if (data.treasure_box_reward_index >= LastIndex())
        data.treasure_box_infinate_reward_daily_complete_number += 1;
    else
        data.treasure_box_reward_index = std::min(data.treasure_box_reward_index + 1, LastIndex());
    GameData::SaveAtEndOfFrame();
    return coins;
}

mx::Vec3 TreasureBoxHelper::SlotPosition(int i) {
    // Slots sit on an arc from left to right: 120, 90 and 60 degrees for 0, 1 and 2. The middle
    // one has x = 0 and stands highest; coordinates are rounded to tenths.
    const float degrees = 120.f - 30.f * static_cast<float>(i);
    const float a = degrees * std::numbers::pi_v<float> / 180.f;
    return {std::round(kSlotRadius * std::cos(a) * 10) / 10, std::round((kSlotRadius * std::sin(a) - kSlotDrop) * 10) / 10,
            0};
}

namespace {

const ThemeConfig* FindTheme(int kind, const std::string& identifier) {
    // Any kind other than the card back is looked up among the fronts. Null means the identifier
    // is not in the table, and the slot then keeps its loading mark.
    const auto& table = kind == static_cast<int>(ThemeRewardType::poker_back) ? ThemeHelper::poker_backgrounds
                                                                               : ThemeHelper::poker_fronts;
    for (const ThemeConfig& c : table)
        if (c.identifier == identifier) return &c;
    return nullptr;
}

mx::Routine ChestEffects(mx::Weak<mx::Node> skeleton, std::int16_t layer) {
    struct Step {
        float at;
        std::string_view name;
        mx::Vec3 offset;
        float lifetime;  // below 0: for as long as the chest lives
    };
    static constexpr mx::Vec3 kBurst{27, 81, 0};
    // Times count from the start of the routine. A burst is followed 0.2 seconds later by a loop
    // that ends before the next burst: the one from 1.0 lives until 1.6, the next burst comes at
    // 1.9. The last loop stays with the chest.
    static constexpr Step kSteps[] = {
        {0.8f, "VFX_BaoXiang_Baokai.prefab", kBurst, 0.5f}, {1.0f, "VFX_BaoXiang_Xunhuan.prefab", {}, 0.6f},
        {1.9f, "VFX_BaoXiang_Baokai.prefab", kBurst, 0.5f}, {2.1f, "VFX_BaoXiang_Xunhuan.prefab", {}, 0.48f},
        {3.0f, "VFX_BaoXiang_Baokai.prefab", kBurst, 0.5f}, {3.2f, "VFX_BaoXiang_Xunhuan.prefab", {}, -1},
    };
    float clock = 0;
    for (const Step& step : kSteps) {
        // Waits for the difference to the previous step: 0.8, 0.2, 0.9, 0.2, 0.9 and 0.2 seconds.
        co_await mx::WaitSeconds(step.at - clock);
        clock = step.at;
        mx::Node* parent = skeleton.Get();
        if (!parent) co_return;
        mx::Node* effect = ParticleSystemHelper::DontDestroyInstantiate(step.name, parent, layer);
        // A missing effect is skipped without shifting the later ones, as the clock has already
        // been moved on.
        if (!effect) continue;
        effect->name = std::string(step.name);
        auto* follow = effect->AddComponent<TreasureBoxEffect>();
        follow->bone = "liziguge";
        follow->offset = step.offset;
        follow->lifetime = step.lifetime;
        // Placed at once, so the effect does not show at the parent's origin before its first
        // Update.
        follow->Place();
    }
}

}  // namespace

// Plays the opening from the drawn result to the OK button. The tier is taken by value because the
// routine outlives the call. Leaving early at one of the scene checks loses nothing: the result
// stays saved, and the next opening replays it or the end of the round pays its coins.
mx::Routine TreasureBoxHelper::StartTreasureBoxRewardRunning(TreasureBoxConfig tier, int index, BaseScene* scene,
                                                             std::function<void()> callback) {
    if (!scene) co_return;
    hublocks::InputBusy input;
    mx::Weak<BaseScene> weak_scene(scene);
    ::UICanvas* ui = scene->GetUICanvas();
    mx::Node* canvas_node = ui ? ui->node() : scene->node();
    // 1. The result is decided (or replayed) and saved before anything shows.
    const TreasureBoxPendingReward reward = DrawReward(tier, index);
    mx::Node* ok = scene->node()->Find(kOkPath);
    // Hidden until the slots are out, so the box cannot be confirmed halfway through.
    if (ok) ok->SetActive(false);
    std::int16_t layer = 1;
    // One above the screen's canvas, so the chest's effects are drawn over it.
    if (auto* c = scene->node()->GetComponentInChildren<mx::Canvas>(true)) layer = static_cast<std::int16_t>(c->sorting_order + 1);
    const std::string chest_name = mx::Formatter::Format("reward_box_level_star_{0}.prefab", index + 1);
    auto chest_asset = LoaderHelper::GetAsset<mx::Template>(chest_name);
    UIEffectHelper* top = UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    if (chest_asset && top && top->UICanvas) {
        mx::Node* chest = chest_asset->Instantiate(top->UICanvas->node());
        chest->position = kChestPosition;
        chest->SetParent(canvas_node, true);
        if (mx::Node* skeleton = chest->Find("skeleton")) {
            if (auto* graphic = skeleton->GetComponent<mx::SkeletalGraphic>()) {
                graphic->time_scale = 1;
                graphic->SetAnimation(0, "open_box", false);
            }
            // Runs beside this routine, so the slots keep their own timing.
            scene->StartRoutine(ChestEffects(mx::Weak<mx::Node>(skeleton), layer));
        }
    } else {
        mx::log::Errorf("{} no {}; the box opens without its chest", kTag, chest_name);
    }
    co_await mx::WaitSeconds(kFirstSlotDelay);
    int slot_index = 0;
    // Captures by reference and is used inside this routine alone. Slots start low at y = -400,
    // and OpenRewardRunning moves them to their places.
    auto make_slot = [&](std::string_view template_name) -> mx::Node* {
        auto asset = LoaderHelper::GetAsset<mx::Template>(template_name);
        if (!asset) {
            mx::log::Errorf("{} no {}; its slot is skipped, its reward stands", kTag, template_name);
            return nullptr;
        }
        mx::Node* slot = asset->Instantiate(canvas_node);
        slot->position = {0, -400, 0};
        return slot;
    };
    for (int coins : reward.coins) {
        if (!weak_scene.Get()) co_return;
        if (mx::Node* slot = make_slot(kCoinSlot)) {
            scenebinding::SetText(slot, "front/number_label", "x" + StringExtension::ToLongString(coins));
            co_await OpenRewardRunning(slot, SlotPosition(slot_index));
        }
        // Advances even when a slot could not be made, so the remaining ones keep their places on
        // the arc.
        ++slot_index;
        co_await mx::WaitSeconds(kSlotGap);
    }
    if (reward.theme_kind >= 0 && weak_scene.Get()) {
        const bool back = reward.theme_kind == static_cast<int>(ThemeRewardType::poker_back);
        if (mx::Node* slot = make_slot(back ? kBackSlot : kFrontSlot)) {
            const ThemeConfig* theme = FindTheme(reward.theme_kind, reward.theme_identifier);
            // The card's picture loads on its own while the slot turns over, so a slow bundle does
            // not hold up the OK button.
            scene->StartRoutine(back ? UpdatePokerBackgroundUI(slot, theme) : UpdatePokerFrontUI(slot, theme));
            co_await OpenRewardRunning(slot, SlotPosition(slot_index));
        }
        co_await mx::WaitSeconds(kSlotGap);
    }
    // Fetched again after the waits; the raw scene pointer may no longer be valid.
    BaseScene* s = weak_scene.Get();
    if (!s) co_return;
    ok = s->node()->Find(kOkPath);
    if (ok) {
        ok->SetActive(true);
        ok->scale = {0, 0, 1};
        mx::DOScale(ok, 1.f, 0.25f);
    }
    co_await mx::WaitSeconds(0.25f);
    s = weak_scene.Get();
    if (!s) co_return;
    // Shared by the copies of `confirm`, so a double tap pays and closes once.
    auto done = std::make_shared<bool>(false);
    auto confirm = [done, weak_scene, callback] {
        if (*done) return;
        *done = true;
        // The payment comes before the screen is looked up and does not depend on it still being
        // there.
        const int coins = ConfirmReward();
        BaseScene* screen = weak_scene.Get();
        if (coins > 0) PassLevelHelper::ShowCoins(nullptr, {0, 0, 0}, coins, 1);
        if (screen) MySceneManager::GetDefault()->Close(screen, &SceneEffects::ColorFadeOutEffect);
        if (callback) callback();
    };
    // The listener is attached after the button has grown to full size. A missing button falls
    // into the same branch as a failed binding, so the player is not left on a screen without an
    // exit.
    if (!ok || !scenebinding::OnClick(s->node(), kOkPath, confirm)) {
        // No button to press: the box is paid as if it had been.
        mx::log::Errorf("{} the reward screen has no OK; the box is paid now", kTag);
        confirm();
    }
    input.Release();
}

// Turns a slot over like a card: the back widens in 0.15 seconds and narrows in 0.1, then the
// front widens in 0.1 after a short pause. The routine lasts 0.4 seconds.
mx::Routine TreasureBoxHelper::OpenRewardRunning(mx::Node* slot, mx::Vec3 position) {
    mx::Weak<mx::Node> weak(slot);
    mx::Node* front = slot->Find("front");
    mx::Node* background = slot->Find("background");
    MyAudioHelper::PlaySound("reward_baoxiang");
    if (front) front->scale = {0, 1, 1};
    mx::DOLocalMove(slot, position, 0.25f);
    if (background) {
        background->scale = {0, 1, 1};
        mx::DOScaleX(background, 1, 0.15f);
    }
    co_await mx::WaitSeconds(0.15f);
    // Covers `front` and `background` too: they are children of the slot and go with it.
    if (!weak.Get()) co_return;
    if (background) mx::DOScaleX(background, 0, 0.1f);
    co_await mx::WaitSeconds(0.1f);
    if (mx::Node* s = weak.Get()) {
        const float r = mx::Random::Range(20.f, 30.f);
        const float d = mx::Random::Range(2.f, 3.f);
        // Starts when the 0.25-second move has run its time, as both change the height. Random
        // height and pace keep the slots from swaying in step, and the loop outlasts this routine.
        mx::DOLocalMoveY(s, position.y + r, d).SetEase(mx::Ease::InOutSine).SetLoops(-1, mx::LoopType::Yoyo);
    }
    co_await mx::WaitSeconds(0.05f);
    if (!weak.Get()) co_return;
    if (front) mx::DOScaleX(front, 1, 0.1f);
    co_await mx::WaitSeconds(0.1f);
}

namespace {

// Waits (bounded) for the theme's bundle; false when it did not come.
mx::Routine WaitForTheme(const ThemeConfig* theme, std::shared_ptr<bool> there) {
    // A null theme leaves `there` false, which callers treat like a bundle that did not arrive.
    if (!theme) co_return;
    co_await AssetbundleHelper::LoadingBundleWithAzure(theme->asset_bundle, TreasureBoxHelper::kCardWaitSeconds,
                                                       there);
}

}  // namespace

mx::Routine TreasureBoxHelper::UpdatePokerFrontUI(mx::Node* slot, const ThemeConfig* theme) {
    mx::Weak<mx::Node> weak(slot);
    scenebinding::SetActive(slot, "front/loading", true);
    auto there = std::make_shared<bool>(false);
    // Copied before the wait, so the theme's table entry is not read again afterwards.
    const std::string asset_path = theme ? theme->asset_path : std::string();
    co_await WaitForTheme(theme, there);
    mx::Node* s = weak.Get();
    // The slot may have gone with its screen while the bundle was loading.
    if (!s) co_return;
    if (!*there) {
        mx::log::Warningf("{} the card's bundle did not come; its slot keeps the loading mark (the card is owned)",
                          kTag);
        co_return;
    }
    mx::Node* holder = s->Find("front/poker_front");
    auto card = ThemeHelper::PokerFront(asset_path, 26);
    if (holder && card) card->Instantiate(holder);
    // The mark goes once the bundle is there, even if the card itself could not be found in it.
    scenebinding::SetActive(s, "front/loading", false);
}

mx::Routine TreasureBoxHelper::UpdatePokerBackgroundUI(mx::Node* slot, const ThemeConfig* theme) {
    mx::Weak<mx::Node> weak(slot);
    scenebinding::SetActive(slot, "front/loading", true);
    // The icon is hidden as well until its sprite can be loaded, so the template's own picture
    // does not show as the reward.
    scenebinding::SetActive(slot, "front/icon", false);
    auto there = std::make_shared<bool>(false);
    const std::string asset_path = theme ? theme->asset_path : std::string();
    co_await WaitForTheme(theme, there);
    mx::Node* s = weak.Get();
    if (!s) co_return;
    if (!*there) {
        mx::log::Warningf("{} the card's bundle did not come; its slot keeps the loading mark (the card is owned)",
                          kTag);
        co_return;
    }
    scenebinding::SetActive(s, "front/loading", false);
    scenebinding::SetActive(s, "front/icon", true);
    // Unlike a front, which is a template placed in a holder, a back is a single sprite set on the
    // existing image.
    if (mx::Node* icon = s->Find("front/icon"))
        if (auto* image = icon->GetComponent<mx::Image>()) image->SetSprite(SpriteHelper::GetSrpite(asset_path));
}

void TreasureBoxHelper::ResetForTests() {
    // Resets the loaded tables alone; the progress in GameData is left as it is.
    treasure_box_configs.clear();
    treasure_box_config_home = TreasureBoxConfigHome{};
}
