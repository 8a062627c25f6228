/*
 * Credits experience grants to the player record and then plays them on a screen. Hub grants go
 * through AppendGrant, whose queue entry calls Credit when it runs; the lucky card calls Credit
 * directly. Credit writes the final level and total before any icon flies, so ExperienceRunning
 * animates from the old values kept in its Gain, not from the record. On a level-up it ends in
 * LevelUpgradeByAutomatic, otherwise in UpdateStack. Level coins are recorded without telling
 * their counters, which leaves the telling to whichever path follows.
 */
#include "screens/MyExperienceHelper.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TableReader.hpp"
#include "engine/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Label.hpp"
#include "events/TableAsset.hpp"
#include "framework/BaseScene.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UIProgress.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MessageScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "services/FirebaseHelper.hpp"

namespace {

constexpr float kGray = 0.8f;
constexpr std::string_view kTable = "normal_regions";
// Shared by AppendExperienceWithEffect and AppendSettlementExperience, so their entries carry the
// same name in the queue.
constexpr std::string_view kSettlementEntry = "MyExperienceHelper::AppendExperienceWithEffect";

const LevelExperienceConfig kDefaultBand{0, INT_MAX, MyExperienceHelper::kDefaultExperience};

// Never returns an empty list, which is what lets callers use front() and covers calls made before
// StartInitialized has filled the table.
const std::vector<LevelExperienceConfig>& Bands() {
    static const std::vector<LevelExperienceConfig> fallback{kDefaultBand};
    const auto& bands = MyExperienceHelper::level_experience_configs;
    return bands.empty() ? fallback : bands;
}

// Both ends are inclusive. The level is a long long because player_level + 1 can exceed the int
// range.
bool Holds(const LevelExperienceConfig& band, long long shown_level) {
    return band.start_level <= shown_level && shown_level <= band.limit_level;
}

// Holds the hub's popup queue and the screen's touches while experience is shown, and
// gives both back however the showing ends; so do the coins of the levels reached, when
// nothing else told the counters of them.
class ExperienceHold {
public:
    // The scene must not be null. The key returned for the touch block also names the queue entry,
    // so one string is enough to undo both.
    ExperienceHold(BaseScene* scene, bool coins_untold) : scene_(scene), coins_untold_(coins_untold) {
        lock_ = scene->AppendGraphicRaycaster();
        MyStackHelper::AppendStack(lock_);
    }
    ~ExperienceHold() { Release(); }
    ExperienceHold(const ExperienceHold&) = delete;
    ExperienceHold& operator=(const ExperienceHold&) = delete;
    // The level coins are someone else's to tell from now on.
    void HandOverCoins() { coins_untold_ = false; }
    // Runs its body once: after the explicit call at the end of the showing, the destructor finds
    // released_ set and does nothing. The queue is freed even when the scene is gone; only the
    // touch block needs it alive.
    void Release() {
        if (std::exchange(released_, true)) return;
        MyStackHelper::DeleteStack(lock_);
        if (BaseScene* s = scene_.Get()) s->DeleteGraphicRaycaster(lock_);
        if (coins_untold_) BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
    }

private:
    // Weak, because the scene can be destroyed before the routine that owns this guard.
    mx::Weak<BaseScene> scene_;
    std::string lock_;
    bool coins_untold_;
    bool released_ = false;
};

// Takes the level counted from 0 and shows it counted from 1; a missing label is ignored.
void SetLevelLabel(mx::Label* label, int level) {
    if (label) label->SetText(mx::Formatter::Format("{0}", level + 1));
}

}  // namespace

// Keeps the table's row order, which matters: where bands overlap, the earlier row wins in
// LevelExperience and Advance.
std::vector<LevelExperienceConfig> MyExperienceHelper::ParseBands(std::string_view text) {
    std::vector<LevelExperienceConfig> bands;
    const mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::Cells, 0});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        if (row.CellCount() < 3) {
            mx::log::Warningf("[Experience] {}: \"{}\" has fewer than three cells; skipped", kBandsTable,
                              row.Line());
            continue;
        }
        LevelExperienceConfig band{row.Int(0), row.Int(1), row.Int(2)};
        // A limit of 0 or less means open-ended: the row 30, 0, 50 gives every shown level from 30
        // up a need of 50.
        if (band.limit_level <= 0) band.limit_level = INT_MAX;
        if (band.experience_number < 1) {
            // A requirement of 0 would level up without end.
            mx::log::Warningf("[Experience] {}: levels {}..{} need {} experience; read as 1", kBandsTable,
                              band.start_level, band.limit_level, band.experience_number);
            // Advance also divides by this number, so 0 must not get through.
            band.experience_number = 1;
        }
        bands.push_back(band);
    }
    if (bands.empty()) {
        mx::log::Warningf("[Experience] {} holds no band; every level needs {}", kBandsTable, kDefaultExperience);
        bands.push_back(kDefaultBand);
    }
    return bands;
}

mx::Routine MyExperienceHelper::StartInitialized() {
    if (std::optional<std::string> text = TableAsset::Text(kBandsTable)) {
        level_experience_configs = ParseBands(*text);
    } else {
        mx::log::Warningf("[Experience] {} is missing; every level needs {}", kBandsTable, kDefaultExperience);
        level_experience_configs = {kDefaultBand};
    }
    co_await mx::NextFrame();
}

int MyExperienceHelper::LevelExperience(int player_level) {
    const auto& bands = Bands();
    const long long shown = static_cast<long long>(player_level) + 1;
    for (const LevelExperienceConfig& band : bands)
        if (Holds(band, shown)) return band.experience_number;
    // Reached for a shown level in a gap between bands or outside all of them. Advance uses the
    // same fallback, and the two must agree.
    return bands.front().experience_number;
}

// A fraction for the bar: 5 experience on a level needing 20 gives 0.25.
float MyExperienceHelper::LevelProgress() {
    const GameData& data = GameData::Get();
    return static_cast<float>(data.total_experience) / static_cast<float>(LevelExperience(data.player_level));
}

// Adds what is left of the current level to the full needs of the levels between. At level 2 with
// 4 experience and a need of 10 each, reaching level 5 takes 6 + 10 + 10 = 26.
int MyExperienceHelper::GetUpgradeExp(int play_level) {
    const GameData& data = GameData::Get();
    if (data.player_level >= play_level) return 0;
    long long need = static_cast<long long>(LevelExperience(data.player_level)) - data.total_experience;
    for (int l = data.player_level + 1; l < play_level && need < INT_MAX; ++l) need += LevelExperience(l);
    return static_cast<int>(std::clamp<long long>(need, 0, INT_MAX));
}

// Division rounded up: 26 gives 25 / 20 + 1 = 2 deals, and 40 gives 39 / 20 + 1 = 2. For 0 the
// division -1 / 20 truncates to 0, which is where the minimum of 1 comes from.
int MyExperienceHelper::PlayNumberToUpgradeLevel(int play_level) {
    return (GetUpgradeExp(play_level) - 1) / kDealExperienceStep + 1;
}

// Spends the experience in runs of levels with equal need. With shown levels 1 to 3 needing 10 and
// later ones 20, level 0 with 5 experience plus 50 has 55: three levels cost 30, one more costs
// 20, and the result is level 4 with 5 left. A negative grant counts as 0.
void MyExperienceHelper::Advance(int& level, int& total, long long experience) {
    const auto& bands = Bands();
    long long left = static_cast<long long>(total) + std::max(0LL, experience);
    long long at = level;
    // Level by level would take as long as the grant is large; a band's levels all need
    // the same, so the levels up to where another band takes over are counted at once.
    while (at < INT_MAX - 1) {
        // The loop stops at INT_MAX - 1 so that the shown level, one higher, still fits an int.
        const long long shown = at + 1;
        const LevelExperienceConfig* band = nullptr;
        std::size_t index = 0;
        for (; index < bands.size(); ++index)
            if (Holds(bands[index], shown)) {
                band = &bands[index];
                break;
            }
        const long long need = band ? band->experience_number : bands.front().experience_number;
        long long run_end = band ? band->limit_level : INT_MAX;  // last shown level of the same need
        // The first matching band wins, so a band listed earlier that starts inside this run ends
        // it. With 5..5 listed before 1..100, a run from shown level 1 stops at 4. In a gap, every
        // band starting later can end the run.
        for (std::size_t i = 0; i < bands.size(); ++i) {
            // Bands listed from the current one on lose to it wherever both hold a level, so they
            // cannot cut its run.
            if (band && i >= index) break;
            if (bands[i].start_level > shown && bands[i].start_level <= run_end) run_end = bands[i].start_level - 1;
        }
        // The smallest of three limits: levels left in the run, levels the experience pays for,
        // and levels up to the cap. It is 0 once the rest cannot pay for one level, which ends the
        // loop.
        const long long levels = std::min({run_end - shown + 1, left / need, static_cast<long long>(INT_MAX - 1) - at});
        if (levels <= 0) break;
        at += levels;
        left -= levels * need;
    }
    level = static_cast<int>(at);
    // Below the cap the rest is less than one level's need; at the cap it can be larger than an
    // int holds.
    total = static_cast<int>(std::min<long long>(left, INT_MAX));
}

// A grant of 0 or less returns an empty Gain and neither changes nor saves the record. The old
// level and total are copied first because the showing starts from them.
MyExperienceHelper::Gain MyExperienceHelper::Credit(int experience) {
    Gain gain;
    if (experience <= 0) return gain;
    GameData& data = GameData::Get();
    gain.experience = experience;
    gain.first_level = data.player_level;
    gain.first_total = data.total_experience;
    gain.level = gain.first_level;
    gain.total = gain.first_total;
    Advance(gain.level, gain.total, experience);
    data.player_level = gain.level;
    data.total_experience = gain.total;
    // Takes shown levels: going from player_level 4 to 6 passes 5 and 7.
    gain.level_coins = LevelRewardHelper::LevelCoins(gain.first_level + 1, gain.level + 1);
    if (gain.level_coins > 0)
        BoosterHelper::RecordBooster(BoosterHelper::kCoins,
                                     static_cast<int>(std::min<long long>(gain.level_coins, INT_MAX)), 1, false);
    GameData::SaveAtEndOfFrame();
    mx::log::Infof("[Experience] +{}: level {} ({}) to {} ({}), {} level coins", experience, gain.first_level + 1,
                   gain.first_total, gain.level + 1, gain.total, gain.level_coins);
    return gain;
}

// Nothing is credited until the entry runs, and take() is called just once there. The entry
// returns true only when a showing has started, whose end then moves the queue on.
void MyExperienceHelper::AppendGrant(std::function<int()> take, mx::Vec3 start_position, std::string name) {
    MyStackHelper::AppendStack(
        [take = std::move(take), start_position] {
            const Gain gain = Credit(take());
            if (gain.experience <= 0) return false;
            BaseScene* hub = PassLevelHelper::FindHub();
            mx::Node* widget = hub ? hub->node()->Find(kHubWidget) : nullptr;
            // Checked after crediting, so a missing badge or icon costs the player only the
            // animation. The coin counters and the hub's progress are then refreshed here, as no
            // routine will do it.
            if (!widget || !LoaderHelper::IsAssetInMemory(kIconTemplate)) {
                mx::log::Warningf("[Experience] +{} credited without its showing: no {}", gain.experience,
                                  widget ? "experience icon" : "hub level badge");
                if (gain.level_coins > 0) BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
                if (auto* home = dynamic_cast<HomeScene*>(hub)) home->UpdateLevelProgress();
                return false;
            }
            hub->StartRoutine(ExperienceRunning(hub, gain, start_position, false));
            return true;
        },
        0, std::move(name));
}

// The amount is fixed when queued and held only by the entry until it runs, unlike the
// settlement's, which stays in the record.
void MyExperienceHelper::AppendExperienceWithEffect(int experience) {
    AppendGrant([experience] { return experience; }, {-1, 0, 0}, std::string(kSettlementEntry));
}

void MyExperienceHelper::AppendSettlementExperience() {
    AppendGrant(
        [] {
            GameData& data = GameData::Get();
            // Reading and clearing in one step means a second queued entry finds 0 and credits
            // nothing.
            return std::exchange(data.settlement_experience, 0);
        },
        {-1, 0, 0}, std::string(kSettlementEntry));
}

void MyExperienceHelper::StartRemianLevelExperience() {
    if (GameData::Get().remain_level_exp <= 0) return;
    AppendGrant(
        [] {
            GameData& data = GameData::Get();
            // The clamp keeps a step within what is left: with 50 remaining and a step of 30, 20
            // stay for the next entry.
            const int step = std::clamp(LevelRewardHelper::NextLevelExperience(data.remain_level_exp), 0,
                                        data.remain_level_exp);
            // Must come before queuing the next step, whose check on remain_level_exp ends the
            // chain at 0.
            data.remain_level_exp -= step;
            // The next step waits behind this one while some is left.
            StartRemianLevelExperience();
            return step;
        },
        {0, 0, 0}, "MyExperienceHelper::StartRemianLevelExperience");
}

// Credits first, so a null scene or a missing widget loses only the showing. The caller's queue
// position plays no part.
void MyExperienceHelper::InsertExperienceWithEffect(BaseScene* scene, int experience, mx::Vec3 start_position) {
    const Gain gain = Credit(experience);
    if (gain.experience <= 0) return;
    if (!scene || !scene->node()->Find(kLuckyCardWidget) || !LoaderHelper::IsAssetInMemory(kIconTemplate)) {
        mx::log::Warningf("[Experience] +{} credited without its showing", gain.experience);
        if (gain.level_coins > 0) BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
        return;
    }
    scene->StartRoutine(ExperienceRunning(scene, gain, start_position, true));
}

// The scene must not be null at the start. Gain is passed by value because the routine outlives
// the call that started it, and widgets are held weakly and looked up again after each wait since
// they may vanish meanwhile.
mx::Routine MyExperienceHelper::ExperienceRunning(BaseScene* scene, Gain gain, mx::Vec3 start_position,
                                                  bool lucky_card) {
    // 1.
    ExperienceHold hold(scene, gain.level_coins > 0);
    // 2.
    mx::Weak<mx::Node> widget = scene->node()->Find(lucky_card ? kLuckyCardWidget : kHubWidget);
    mx::Node* widget_node = widget.Get();
    mx::Weak<UIProgress> bar = widget_node ? widget_node->GetComponentInChildren<UIProgress>(true) : nullptr;
    mx::Node* label_node = widget_node ? widget_node->Find("label") : nullptr;
    mx::Weak<mx::Label> label = label_node ? label_node->GetComponent<mx::Label>() : nullptr;
    // 3. - 5. Each step keeps to the routine's own timeline, however the frames fall.
    const double start = mx::Time::GameTime();
    // Seconds from the start to the current step, beginning when the last icon appears at the 0.02
    // s spacing given to SpawnIcons.
    double t = (PassLevelHelper::kIcons - 1) * 0.02;
    // Waits for a fixed moment after the start, so a slow frame does not delay the later steps.
    // The small tolerance keeps rounding from costing an extra frame.
    auto at = [start](double seconds) {
        return mx::WaitUntil([start, seconds] { return mx::Time::GameTime() >= start + seconds - 1e-6; });
    };
    std::vector<mx::Weak<mx::Node>> icons;
    mx::Routine spawn = PassLevelHelper::SpawnIcons(scene, std::string(kIconTemplate), start_position, 0.02f,
                                                    {0.4f, 0.25f}, 0.6f, PassLevelHelper::kIcons, &icons);
    co_await spawn;
    t += 0.15;
    const mx::WaitUntil settle = at(t);
    co_await settle;
    PassLevelHelper::LaunchIcons(icons, start_position, widget);
    // 6.
    t += 0.4;
    const mx::WaitUntil flying = at(t);
    co_await flying;
    // 7. The record holds the new values already; the badge goes there from the old ones.
    int level = gain.first_level;
    int need = LevelExperience(level);
    float fill = kFillSeconds;
    MyAudioHelper::PlaySound("add_exp");
    // 8.
    while (level < gain.level) {
        // Each level takes a full second out of the 1.7 s fill time. One level-up leaves 0.7 s for
        // the last partial fill; two leave -0.3, so the bar is then set without animation.
        ++level;
        need = LevelExperience(level);
        if (UIProgress* p = bar.Get()) p->DoProgress(1, 1);
        t += 1;
        const mx::WaitUntil up = at(t);
        co_await up;
        fill -= 1;
        SetLevelLabel(label.Get(), level);
        if (UIProgress* p = bar.Get()) {
            // Without this, a fill tween not quite finished could overwrite the reset to 0.
            mx::Tweens::KillTarget(static_cast<std::int64_t>(p->InstanceId()));
            p->SetProgress(0);
        }
    }
    // After the loop, need belongs to the level finally reached, matching gain.total.
    const float fraction = static_cast<float>(gain.total) / static_cast<float>(need);
    if (fill > 0) {
        if (UIProgress* p = bar.Get()) p->DoProgress(fraction, fill);
        t += fill;
        const mx::WaitUntil filling = at(t);
        co_await filling;
    } else if (UIProgress* p = bar.Get()) {
        p->SetProgress(fraction);
    }
    // 9.
    hold.HandOverCoins();
    // The lock goes before the follow-up, which itself queues entries or moves the queue on. The
    // coins are handed over first, otherwise Release would tell the counters before the coins have
    // flown.
    hold.Release();
    if (gain.level > gain.first_level)
        LevelUpgradeByAutomatic(lucky_card, gain, scene);
    else
        MyStackHelper::UpdateStack();
}

// Rebuilds a Gain from the record as if only the last level had just been reached. Its level_coins
// stays 0, as nothing is credited here.
void MyExperienceHelper::LevelUpgradeByAutomatic(bool flag) {
    const int level = GameData::Get().player_level;
    Gain gain;
    gain.first_level = std::max(0, level - 1);
    gain.level = level;
    LevelUpgradeByAutomatic(flag, gain, nullptr);
}

void MyExperienceHelper::LevelUpgradeByAutomatic(bool flag, const Gain& gain, BaseScene* scene) {
    const int level = gain.level;
    // Every aquarium on a level reached is unlocked, after everything else queued.
    for (const AquariumConfig& aquarium : MyAquariumHelper::aquarium_configs) {
        // Unlock levels are shown levels: going from shown level 5 to 7 picks aquariums set to 6
        // or 7.
        if (aquarium.unlock_level <= gain.first_level + 1 || aquarium.unlock_level > level + 1) continue;
        // The aquarium is captured by copy, so the entry does not depend on the config list when
        // it runs later.
        MyStackHelper::AppendStack(
            [aquarium] {
                // Its popup and flight hold the queue; what is left waits for the hub's
                // next showing.
                MyAquariumHelper::UnlockAquarium(aquarium);
                return true;
            },
            INT_MAX, "MyAquariumHelper::UnlockAquarium(" + aquarium.string_aquarium + ")");
    }
    // 1. - 2.
    std::vector<LevelRewardConfig> rewards = LevelRewardHelper::GetLevelRewardConfigs(level + 1, 1);
    // Only the last reward in the list decides whether the level-up screen opens.
    const bool special_ahead = !rewards.empty() && rewards.back().IsSpecialReward();
    LevelUpgradeScene* screen = nullptr;
    if (special_ahead) {
        // 3. - 4.
        FirebaseHelper::LogEventLevelUp(level + 1);
        screen = MySceneManager::GetDefault()->Popup<LevelUpgradeScene>(kLevelUpgradeScene,
                                                                        &SceneEffects::ScaleFadeInEffect, {}, {}, kGray);
    }
    // The coins of the levels reached that the screen does not fly in fly from the badge.
    const long long shown = screen ? LevelUpgradeScene::ShownCoins(rewards, level + 1) : 0;
    // Splits the credited coins: of 300 with 100 shown on the screen, 200 fly from the badge.
    // Without a screen all of them do.
    const long long rest = gain.level_coins - shown;
    if (rest > 0) {
        BaseScene* from = scene ? scene : PassLevelHelper::FindHub();
        mx::Node* widget = from ? from->node()->Find(flag ? kLuckyCardWidget : kHubWidget) : nullptr;
        PassLevelHelper::ShowCoins(from, widget ? widget->WorldPosition() : mx::Vec3{},
                                   static_cast<int>(std::min<long long>(rest, INT_MAX)), 1);
    }
    if (!screen) {
        if (special_ahead) {
            mx::log::Warning("[Experience] the level-up screen cannot open; the queue goes on");
            if (shown > 0) BoosterHelper::BoosterInvoke(BoosterHelper::kCoins);
        }
        // With no screen to carry on from, the queue has to be moved on here or it would wait.
        MyStackHelper::UpdateStack();
        return;
    }
    // Moves the rewards away, so it has to follow ShownCoins, which reads them.
    screen->StartAutomatic(std::move(rewards), flag);
}

// Credits nothing. If the level-up screen fails to open, the coming-soon message does not take its
// place.
void MyExperienceHelper::LevelUpgradeByManual() {
    std::vector<LevelRewardConfig> rewards =
        LevelRewardHelper::GetLevelRewardConfigs(GameData::Get().player_level + 1, 0);
    if (!rewards.empty() && rewards.back().IsSpecialReward()) {
        if (auto* screen = MySceneManager::GetDefault()->Popup<LevelUpgradeScene>(
                kLevelUpgradeScene, &SceneEffects::ScaleFadeInEffect, {}, {}, kGray))
            screen->StartManual(std::move(rewards));
        return;
    }
    auto* message = MySceneManager::GetDefault()->Popup<MessageScene>("message_scene.prefab",
                                                                      &SceneEffects::ScaleFadeInEffect, {}, {}, kGray);
    if (!message) return;
    auto text = [](std::string_view key) { return LocalizationHelper::GetText(kTable, key); };
    message->StartMessage(text("level_comingsoon_title"), text("level_comingsoon_message"), text("btn_ok"),
                          [](bool) {
                              MySceneManager::GetDefault()->Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, kGray);
                          });
}
