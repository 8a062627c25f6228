/*
 * Runs a timed event behind a hub button that opens by win count. LoadTables fills the shared
 * config and must come first: without tiers the button is hidden and no claim succeeds.
 * UpdateBattlePass then starts or renews the saved round and draws the button. Points go from
 * LevelCompleted, which parks them in the record, to PlayInPoints, which turns them into claimable
 * tier indexes, and on to ClaimFree or ClaimVideo, which pay through Credit and may buy a grand
 * prize there. The record, the open screen and the set of running videos are shared by these
 * steps.
 */
#include "events/season/MyBattlePassHelper.hpp"

#include <algorithm>
#include <memory>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "events/TableAsset.hpp"
#include "events/season/BattlePassScene.hpp"
#include "events/season/EventFlyIn.hpp"
#include "events/season/EventHomeButton.hpp"
#include "events/season/EventIntroStep.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/HelpPagesReveal.hpp"
#include "events/season/RoundClock.hpp"
#include "events/season/SeasonRound.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SceneBinding.hpp"
#include "screens/ShellStoreHelper.hpp"
#include "screens/StatisticsHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

constexpr std::string_view kTag = "[BattlePass]";
constexpr float kGray = 0.8f;

// Zero means no table was loaded or it was refused, which the rest of the code reads as the event
// being closed.
int TierCount() {
    return static_cast<int>(MyBattlePassHelper::battle_pass_config.battle_pass_configs.size());
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A tier or grand prize needing less than one point would never stop filling.
int AtLeastOne(int points, std::string_view what, std::size_t index) {
    if (points >= 1) return points;
    mx::log::Warningf("{} {} {} needs {} points; it needs 1", kTag, what, index + 1, points);
    return 1;
}

}  // namespace

// An amount of zero or less adds no line, so a reward may have an empty list. The collect points
// are kept as given; Credit ignores them unless they are above zero.
BattlePassRewardConfig BattlePassRewardConfig::FromNumbers(int coins, int shells, int collect) {
    BattlePassRewardConfig reward;
    if (coins > 0) reward.booster_configs.push_back({"booster_coins", coins});
    if (shells > 0) reward.booster_configs.push_back({"booster_shell", shells});
    reward.reward_collect = collect;
    return reward;
}

void BattlePassBigRewardConfig::RandomFish(int round_number) {
    if (string_fishes.empty()) return;
    // The second modulo keeps a negative round in range: with three fishes, round 4 picks index 1
    // and round -1 gives -1, then 2, then index 2.
    const int count = static_cast<int>(string_fishes.size());
    string_fish = string_fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

BattlePassConfig MyBattlePassHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "battle pass table"});
    // Four settings, a blank, two big rewards, a header, then free and video rows in pairs.
    const std::size_t lines = reader.LineCount();
    // Rows are read by fixed position, so the count is checked first. Ten lines are eight fixed
    // ones and a single tier pair; 14 hold three pairs, while 13 leave a free row without its
    // video row and are refused.
    if (lines < 10 || (lines - 8) % 2 != 0) {
        mx::log::Errorf("{} table has {} lines: settings, two big rewards and tier pairs expected; "
                        "the event stays closed",
                        kTag, lines);
        return {};
    }
    BattlePassConfig config;
    config.duration_days = reader.Row(0).Int(1);
    config.play_level = reader.Row(1).Int(1);
    config.warm_up_level = reader.Row(2).Int(1);
    config.next_level = reader.Row(3).Int(1);
    if (config.duration_days < 1) {
        // A round shorter than a day would renew at every refresh and never count a deal.
        mx::log::Errorf("{} rounds of {} days are refused; the event stays closed", kTag, config.duration_days);
        return {};
    }
    for (std::size_t line : {std::size_t{5}, std::size_t{6}}) {
        const mx::TableRow row = reader.Row(line);
        BattlePassBigRewardConfig big;
        for (std::string_view fish : row.List(0)) big.string_fishes.emplace_back(fish);
        // The entry is pushed only at the end of the pass, so the list's size is still its own
        // index, which the warning prints counted from one.
        big.terms_of_exchange = AtLeastOne(row.Int(1), "grand prize", config.big_rewards_configs.size());
        if (row.Int(2) > 0) big.booster_configs.push_back({"booster_coins", row.Int(2)});
        if (row.Int(3) > 0) big.booster_configs.push_back({"booster_shell", row.Int(3)});
        config.big_rewards_configs.push_back(std::move(big));
    }
    // Each pass takes a free row and the video row below it. Only the free row's first column sets
    // the points the tier needs.
    for (std::size_t line = 8; line + 1 < lines; line += 2) {
        const mx::TableRow free_row = reader.Row(line);
        const mx::TableRow video_row = reader.Row(line + 1);
        BattlePassItemConfig item;
        item.total_number = AtLeastOne(free_row.Int(0), "tier", config.battle_pass_configs.size());
        item.normal_rewards =
            BattlePassRewardConfig::FromNumbers(free_row.Int(1), free_row.Int(2), free_row.Int(3));
        item.video_rewards =
            BattlePassRewardConfig::FromNumbers(video_row.Int(1), video_row.Int(2), video_row.Int(3));
        config.battle_pass_configs.push_back(std::move(item));
    }
    return config;
}

void MyBattlePassHelper::LoadTables() {
    GameData& data = GameData::Get();
    // The name is chosen only while it is empty: a record with a started round gets
    // battle_pass_config_2, the others battle_pass_config_3. After that it is kept, so saved tier
    // indexes go on meaning the same table's tiers.
    if (data.string_battle_pass_config.empty()) {
        const bool started = data.battle_pass_data && data.battle_pass_data->battle_pass_start;
        data.string_battle_pass_config = started ? "battle_pass_config_2" : "battle_pass_config_3";
    }
    // Emptied before the name and the file are checked, so each early return below leaves the
    // event closed and not running on an earlier table.
    battle_pass_config = BattlePassConfig{};
    const std::string& name = data.string_battle_pass_config;
    if (!mx::FileHelper::IsSafeRelativePath(name)) {
        // The saved name only ever picks a shipped table; anything else is not looked up.
        mx::log::Errorf("{} saved table name \"{}\" is not a table name; the event stays closed", kTag, name);
        return;
    }
    auto text = TableAsset::Text("Assets/Builds/config/" + name + ".csv");
    if (!text) text = TableAsset::Text("Assets/Builds/local/" + name + ".csv");
    if (!text) {
        mx::log::Errorf("{} table {}.csv is missing; the event stays closed", kTag, name);
        return;
    }
    battle_pass_config = ParseConfig(*text);

    // A player who has already finished the event's tutorial in a started round may have fewer
    // wins than the table now asks. The win number is then raised to that level, for example from
    // 12 to 20, because Available and the hub button would otherwise shut the round again.
    const int wins = StatisticsHelper::PlayWinNumber();
    const auto& round = data.battle_pass_data;
    if (!battle_pass_config.battle_pass_configs.empty() && wins < battle_pass_config.play_level && round &&
        round->battle_pass_start && round->round_tutorial) {
        StatisticsHelper::UpdateWinNumber(battle_pass_config.play_level);
    }
}

mx::Routine MyBattlePassHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

// Takes wins, time and record as arguments, so the answer depends on nothing else but the loaded
// table. Two win limits apply: the table's play_level opens the event as a whole, while the
// record's play_level holds back a renewed round until enough further wins are in.
bool MyBattlePassHelper::Available(int wins, mx::DateTime now, const BattlePassData* data) {
    const BattlePassConfig& config = battle_pass_config;
    if (config.battle_pass_configs.empty()) return false;
    if (wins < config.play_level) return false;
    if (data == nullptr || !data->battle_pass_start) return false;
    if (RoundClock::Expired(data->limit_ticks, now)) return false;
    // An index equal to the tier count means all tiers are filled. Refusing it here also keeps
    // LevelCompleted's lookup of the current tier inside the list.
    if (data->normal_index < 0 || data->normal_index >= TierCount()) return false;
    if (wins < data->play_level) return false;
    // Until the player has tapped through the button tutorial, deals count for nothing.
    return data->round_tutorial;
}

bool MyBattlePassHelper::Available() {
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), Data());
}

int MyBattlePassHelper::GetLevelCompleteReward() {
    // A deal is worth one point until the first tier is filled, and also when there is no record.
    // From the second tier on the amount is drawn at random.
    const BattlePassData* data = Data();
    if (data == nullptr || data->normal_index == 0) return 1;
    return mx::Random::Range(3, 7);
}

BattlePassData* MyBattlePassHelper::Data() {
    auto& round = GameData::Get().battle_pass_data;
    // Points at the record inside GameData, not at a copy, so writes through it are what the next
    // save keeps.
    return round ? &*round : nullptr;
}

// --- the hub ---

void MyBattlePassHelper::UpdateBattlePass(HomeScene* home_scene) {
    UpdateBattlePass(home_scene, MySystemHelper::Now(), StatisticsHelper::PlayWinNumber());
}

// The steps run in order and several return early. With a null hub the drawing calls do nothing,
// but the repair of old records and the start or renewal of the round still happen, which the
// screen's close callback relies on when the hub has gone.
void MyBattlePassHelper::UpdateBattlePass(HomeScene* home_scene, mx::DateTime now, int wins) {
    EventHomeButton button(home_scene, kButtonPath, kTag);
    const BattlePassConfig& config = battle_pass_config;
    const int tiers = TierCount();
    if (tiers == 0) {
        // No table, or one refused: the event is closed.
        button.SetShown(false);
        return;
    }
    GameData& game = GameData::Get();
    // 1.
    if (wins < config.play_level) {
        // With a warm_up_level of 10 and a play_level of 20, nine wins hide the button, and 15
        // wins show it locked with a tap that asks for five more.
        if (wins >= config.warm_up_level) {
            button.SetLocked();
            const int missing = config.play_level - wins;
            button.OnClick([missing] { OpenUnlockTip(missing); });
        } else {
            button.SetShown(false);
        }
        return;
    }
    // 2. A record saved before the flag existed gets what it reached claimable again.
    if (!game.not_played_battle_pass) {
        // Set whether or not there is anything to repair, so this block runs once per save.
        game.not_played_battle_pass = true;
        auto& round = game.battle_pass_data;
        if (round && round->battle_pass_start &&
            (round->normal_index < tiers || !round->normal_indexs.empty() || !round->video_indexs.empty())) {
            round->normal_indexs.clear();
            round->video_indexs.clear();
            // Tiers below normal_index are the reached ones: an index of 3 puts 0, 1 and 2 back in
            // both lists. The minimum matters when the saved index is larger than the table: 12
            // with ten tiers stops at 9, which the claims can still look up.
            for (int i = 0; i < std::min(round->normal_index, tiers); ++i) {
                round->normal_indexs.push_back(i);
                round->video_indexs.push_back(i);
            }
            round->current_show_fish_index = 0;
        }
        GameData::SaveAtEndOfFrame();
    }
    // 3. and 4. The next round is measured from this refresh, not from the old end.
    const std::int64_t end = RoundClock::EndAfterDays(now, config.duration_days).Ticks();
    // A renewed round opens only after further wins: 40 wins and a next_level of 5 make it wait
    // for 45. A first round takes the present wins as its level and so is open at once.
    const int next_play_level = wins + config.next_level;
    SeasonRound::Refresh<BattlePassData>(
        game.battle_pass_data, now,
        [end, wins] {
            BattlePassData made;
            made.battle_pass_start = true;
            made.limit_ticks = end;
            made.play_level = wins;
            return made;
        },
        [end, next_play_level](BattlePassData& data) {
            // Has to come before NextRound, because it reads the fishes from the ending round's
            // items.
            RoundComplete();
            data.NextRound(end, next_play_level);
        });
    // Relies on Refresh having left a record in place, whether it made, renewed or kept one.
    const BattlePassData& data = *game.battle_pass_data;
    // 5.
    button.StartCountdown(data.limit_ticks);
    // 6. A renewed round still waiting for wins: its tap says how many.
    if (wins < data.play_level) {
        button.SetShown(true);
        button.SetBadge(false);
        const int missing = data.play_level - wins;
        button.OnClick([missing] { OpenUnlockTip(missing); });
        return;
    }
    // 7.
    const bool claimable = !data.normal_indexs.empty() || !data.video_indexs.empty();
    button.SetBadge(claimable);
    // The listener stays on the button after this call, so it must not keep a plain pointer to the
    // hub.
    mx::Weak<HomeScene> hub(home_scene);
    button.OnClick([hub] { OpenBattlePassScene(hub.Get()); });
    // The button goes only when the last tier is reached and both lists are empty. One unclaimed
    // video reward after the final tier keeps it on the hub, with its badge, until the round ends.
    button.SetShown(!(data.normal_index >= tiers && !claimable));
}

void MyBattlePassHelper::OpenUnlockTip(int missing_wins) {
    auto* tip = MySceneManager::GetDefault()->Popup<BaseScene>(kTipScene, &SceneEffects::ScaleFadeInEffect, {}, {},
                                                               kGray);
    if (!tip) {
        mx::log::Errorf("{} {} cannot be opened", kTag, kTipScene);
        return;
    }
    mx::Node* root = tip->node();
    scenebinding::SetText(root, "main_canvas/root/message_label",
                          mx::Formatter::Format(scenebinding::Text("battle_pass_unlock_tip_message"), missing_wins));
    // Both buttons share this flag, so the first tap decides. A tap on play while the popup is
    // fading out after a close does nothing.
    auto chosen = std::make_shared<bool>(false);
    mx::Weak<BaseScene> weak(tip);
    scenebinding::OnClick(root, "main_canvas/root/play_button", [chosen] {
        if (*chosen) return;
        *chosen = true;
        MyStackHelper::ClearStack();
        MySolitaireHelper::PlayNormalSoltaireLevel(nullptr);
    });
    scenebinding::OnClick(root, "main_canvas/root/title_background/close_button", [chosen, weak] {
        if (*chosen) return;
        *chosen = true;
        if (BaseScene* t = weak.Get()) MySceneManager::GetDefault()->Close(t, &SceneEffects::ScaleFadeOutEffect);
    });
}

void MyBattlePassHelper::OpenBattlePassScene(HomeScene* home_scene) {
    mx::Weak<HomeScene> hub(home_scene);
    EventHomeButton::Open<BattlePassScene>(
        string_assetbundle, std::string(kScene), {}, kGray, [hub](BattlePassScene* scene) {
            EventScreenScope::Begin(scene);
            mx::Weak<BattlePassScene> weak(scene);
            // The flag is set by the tutorial's tap and cleared here before use, so the help opens
            // by itself once. It goes through the help button's own listeners, and a screen that
            // has gone by then just uses the flag up.
            auto running_call = [weak] {
                if (!running_button_help) return;
                running_button_help = false;
                BattlePassScene* s = weak.Get();
                mx::Button* help = s ? scenebinding::ButtonAt(s->node(), BattlePassScene::kHelpPath) : nullptr;
                if (help) help->onClick.Invoke();
            };
            // Reads the record anew, since claims made on the screen have changed it. The hub
            // button is redrawn first; the intro step is then queued, and it asks for itself
            // whether the tutorial is due.
            auto close_call = [hub] {
                HomeScene* home = hub.Get();
                const BattlePassData* data = Data();
                if (data && (!data->normal_indexs.empty() || !data->video_indexs.empty()))
                    EventHomeButton(home, kButtonPath, kTag).SetBadge(true);
                UpdateBattlePass(home);
                MyStackHelper::AppendStack(&OpenBattlePass, 0, "MyBattlePassHelper::OpenBattlePass");
            };
            scene->StartBattlePass(hub.Get(), battle_pass_config, Data(), running_call, close_call);
        });
}

bool MyBattlePassHelper::OpenBattlePass() {
    EventIntroStep::Intro intro;
    intro.refresh = [](HomeScene* hub) {
        UpdateBattlePass(hub);
        const int wins = StatisticsHelper::PlayWinNumber();
        // Read after UpdateBattlePass, which may have just created or renewed the record. The
        // tutorial is due when the wins suffice for both the event and this round and the tap has
        // not happened yet.
        const BattlePassData* data = Data();
        return TierCount() > 0 && wins >= battle_pass_config.play_level && data && data->battle_pass_start &&
               wins >= data->play_level && !data->round_tutorial;
    };
    intro.button_path = std::string(kButtonPath);
    intro.arrow_angle = kTutorialArrowAngle;
    intro.arrow_position = kTutorialArrowPosition;
    intro.tapped = [] {
        BattlePassData* data = Data();
        if (!data) return;
        // This is also the flag Available checks last, so deals start to count from this tap.
        data->round_tutorial = true;
        running_button_help = true;
        GameData::SaveAtEndOfFrame();
    };
    return EventIntroStep::Run(intro);
}

void MyBattlePassHelper::LevelCompleted(int reward_number) {
    // A deal settled after the round ended, after the last tier or after a renewal keeps
    // nothing.
    if (reward_number < 1 || !Available()) return;
    // Available has just checked this same record, so it exists and its tier index is within the
    // table.
    BattlePassData& data = *Data();
    // Parked apart from reward_number, so that PlayInPoints can add them when the points are
    // played in.
    data.next_reward_number += reward_number;
    GameData::SaveAtEndOfFrame();
    const std::string text = mx::Formatter::Format("+{0}", reward_number);
    // The step may run much later, on another hub, so it carries only the text and looks up the
    // hub and button when its turn comes.
    MyStackHelper::AppendStack(
        [text] {
            HomeScene* hub = EventHomeButton::Hub();
            EventHomeButton button(hub, kButtonPath, kTag);
            EventFlyIn::Options fly;
            fly.template_name = std::string(kFlyTemplate);
            fly.text = text;
            fly.text_path = "number";
            fly.side = EventFlyIn::Side::Left;
            return EventFlyIn::Run(hub, button.node(), std::move(fly));
        },
        0, "MyBattlePassHelper::LevelCompleted");
    // The record's numbers after adding: a deal that fills the tier opens the screen.
    const auto& tiers = battle_pass_config.battle_pass_configs;
    // With 6 points in the tier, 4 parked and a tier of 10, 6 + 4 reaches the total and the
    // opening step is queued as well; with 3 parked only the fly-in is.
    if (data.normal_index < TierCount() &&
        data.reward_number + data.next_reward_number >= tiers[static_cast<std::size_t>(data.normal_index)].total_number) {
        MyStackHelper::AppendStack(
            [] {
                EventHomeButton button(EventHomeButton::Hub(), kButtonPath, kTag);
                mx::Button* b = button.button();
                // A missing or hidden button answers false, so the queue does not wait for a
                // screen that will not open. Otherwise the tap runs whatever action the last
                // refresh put on the button.
                if (!b || !b->node()->ActiveInHierarchy()) return false;
                b->onClick.Invoke();
                return true;
            },
            0, "MyBattlePassHelper::OpenBattlePassScene");
    }
}

void MyBattlePassHelper::RoundComplete() {
    // Works on the record as it stands, so it must be called while the ending round's items are
    // still there. Items without a fish name are skipped.
    const BattlePassData* data = Data();
    if (!data || data->round_number < 0) return;
    for (const BattlePassItemData& item : data->item_datas) {
        if (!item.normal_string_fish.empty()) ShellStoreHelper::UnlockFish(item.normal_string_fish);
        if (!item.video_string_fish.empty()) ShellStoreHelper::UnlockFish(item.video_string_fish);
    }
}

void MyBattlePassHelper::ViewTutorialScene() {
    auto* help = MySceneManager::GetDefault()->Popup<BaseScene>(kTutorialScene, {}, {}, {}, 0.9f);
    if (!help) {
        mx::log::Errorf("{} {} cannot be opened", kTag, kTutorialScene);
        return;
    }
    help->StartRoutine(UpdateTutorialScene(help));
}

mx::Routine MyBattlePassHelper::UpdateTutorialScene(BaseScene* help_screen) {
    // The close tap comes long after this call returns, when the screen may already be gone.
    mx::Weak<BaseScene> weak(help_screen);
    return HelpPagesReveal::Run(help_screen, [weak] {
        if (BaseScene* s = weak.Get()) MySceneManager::GetDefault()->Close(s, &SceneEffects::ColorFadeOutEffect);
    });
}

// --- the record work of the screen ---

BattlePassFill MyBattlePassHelper::PlayInPoints() {
    BattlePassFill fill;
    BattlePassData* data = Data();
    if (!data) return fill;
    const auto& tiers = battle_pass_config.battle_pass_configs;
    // Taken before the loop moves the index, so the caller knows where the fill began.
    fill.first_tier = data->normal_index;
    data->reward_number += data->next_reward_number;
    // Zeroed in the same step as the addition, so a second call adds nothing.
    data->next_reward_number = 0;
    // One call may fill several tiers. With tiers of 5 and 10, 3 points in the first and 14
    // parked, 17 leaves 12, then 2: tiers 0 and 1 become claimable on both tracks and 2 points
    // remain towards the next. After the last tier the rest stays in reward_number.
    while (data->normal_index >= 0 && data->normal_index < TierCount()) {
        const int total = tiers[static_cast<std::size_t>(data->normal_index)].total_number;
        if (data->reward_number < total) break;
        data->reward_number -= total;
        data->video_indexs.push_back(data->normal_index);
        data->normal_indexs.push_back(data->normal_index);
        fill.reached.push_back(data->normal_index);
        data->normal_index += 1;
    }
    fill.reward_number = data->reward_number;
    GameData::SaveAtEndOfFrame();
    return fill;
}

// Callers must have checked that the record exists and have removed the claim from its list;
// nothing here stops a second payment. The lines are recorded at once, so what a screen shows
// afterwards is display only.
BattlePassClaim MyBattlePassHelper::Credit(std::vector<BoosterConfig> lines, int collect, bool add_collect) {
    BattlePassClaim claim;
    claim.paid = true;
    BoosterHelper::RecordBoosters(lines, 1, true);
    // Shell lines are added up, so lines of 5 and 3 reach the hub as a single 8.
    int shells = 0;
    for (const BoosterConfig& line : lines)
        if (line.booster == BoosterHelper::kShell && line.number > 0) shells += line.number;
    if (shells > 0) {
        // The screen hands them to the hub's "+N" when it closes; without it they fly now.
        if (open_scene)
            GameData::Get().remain_diamand += shells;
        else
            ShellStoreHelper::AppendBoosterShell(shells);
    }
    // Moved only now, because the recording and the shell count above still read the lines.
    claim.lines = std::move(lines);
    // False for a video that ended in a later round: its lines are paid, but the new round's grand
    // prize does not advance.
    if (add_collect && collect > 0) {
        Data()->collect_number += static_cast<float>(collect);
        claim.collect = collect;
        BuyOwedPrize(claim);
    }
    GameData::SaveAtEndOfFrame();
    return claim;
}

BattlePassClaim MyBattlePassHelper::ClaimFree(int tier) {
    BattlePassData* data = Data();
    // The upper limit matters as well as the list: a saved index beyond the present table must not
    // reach the lookup below.
    if (!data || tier < 0 || tier >= TierCount()) return {};
    auto it = std::find(data->normal_indexs.begin(), data->normal_indexs.end(), tier);
    if (it == data->normal_indexs.end()) return {};
    // Removed before paying, so a repeated tap finds no index and gets an empty claim. The save in
    // Credit covers both the removal and the payment.
    data->normal_indexs.erase(it);
    const BattlePassRewardConfig& reward = battle_pass_config.battle_pass_configs[static_cast<std::size_t>(tier)].normal_rewards;
    return Credit(reward.booster_configs, reward.reward_collect, true);
}

BattlePassClaim MyBattlePassHelper::ClaimVideo(int tier, int round_number) {
    // Cleared before any of the returns, so no outcome leaves the tier marked as having a video
    // running.
    pending_videos_.erase({round_number, tier});
    BattlePassData* data = Data();
    if (!data || tier < 0 || tier >= TierCount()) return {};
    const BattlePassRewardConfig& reward = battle_pass_config.battle_pass_configs[static_cast<std::size_t>(tier)].video_rewards;
    if (data->round_number != round_number) {
        // Watched across a renewal: the player earned the lines; the new round gets nothing.
        mx::log::Infof("{} a video of round {} ended in round {}; its rewards are paid, no points",
                       kTag, round_number, data->round_number);
        return Credit(reward.booster_configs, 0, false);
    }
    // The index is looked up again, since the claim may have left the list between the start of
    // the video and its end.
    auto it = std::find(data->video_indexs.begin(), data->video_indexs.end(), tier);
    if (it == data->video_indexs.end()) return {};
    data->video_indexs.erase(it);
    return Credit(reward.booster_configs, reward.reward_collect, true);
}

void MyBattlePassHelper::WatchVideo(int tier) {
    const BattlePassData* data = Data();
    // Refuses a second video for the same tier while one is running, and a tier whose video reward
    // is not waiting.
    if (!data || VideoPending(tier) || !Contains(data->video_indexs, tier)) return;
    const int round = data->round_number;
    // The round is part of the key and is captured by value, because the record may renew while
    // the video plays. A video pending for tier 2 of round 3 does not block tier 2 in round 4.
    pending_videos_.insert({round, tier});
    MyAdHelper::ShowRewardVideoWithLoading([tier, round](bool watched) {
        if (!watched) {
            // Not watched to the end: the claim stays.
            pending_videos_.erase({round, tier});
            return;
        }
        BattlePassClaim claim = ClaimVideo(tier, round);
        if (!claim.paid) return;
        // The screen may have closed while the video ran. Plain lines are already recorded by then
        // and need no popup; only a grand prize bought with this claim is still shown to the
        // player.
        if (open_scene) {
            open_scene->ShowClaim(tier, true, std::move(claim));
        } else if (claim.bought) {
            std::vector<std::string> fishes;
            if (!claim.prize_fish.empty()) fishes.push_back(claim.prize_fish);
            MyDirtyHelper::CollectBoosters(claim.prize_lines, fishes, nullptr, true);
        }
    });
}

bool MyBattlePassHelper::VideoPending(int tier) {
    const BattlePassData* data = Data();
    return data && pending_videos_.contains({data->round_number, tier});
}

std::optional<BattlePassBigRewardConfig> MyBattlePassHelper::OfferedPrize() {
    const BattlePassData* data = Data();
    const auto& prizes = battle_pass_config.big_rewards_configs;
    if (!data || data->current_show_fish_index < 0 ||
        data->current_show_fish_index >= static_cast<int>(prizes.size()))
        return std::nullopt;
    // A copy, so picking the fish leaves the shared table alone. The pick depends only on the
    // round number, so every call within a round names the same fish.
    BattlePassBigRewardConfig prize = prizes[static_cast<std::size_t>(data->current_show_fish_index)];
    prize.RandomFish(data->round_number);
    return prize;
}

// Buys one prize at most per call. The offer is read before the index moves on, because
// OfferedPrize goes by that index and gives none once it passes the last prize.
bool MyBattlePassHelper::BuyOwedPrize(BattlePassClaim& claim) {
    BattlePassData* data = Data();
    const std::optional<BattlePassBigRewardConfig> prize = OfferedPrize();
    if (!data || !prize || data->collect_number < static_cast<float>(prize->terms_of_exchange)) return false;
    // Kept from before the increment, to name the bought prize and to tell whether another
    // follows. With two prizes costing 50 and 80, 60 points buy the first and leave 10; reaching
    // 85 later buys the second and leaves 85.
    const int index = data->current_show_fish_index;
    data->current_show_fish_index += 1;
    // The last prize keeps the points: the panel then shows a full bar.
    if (index + 1 < static_cast<int>(battle_pass_config.big_rewards_configs.size()))
        data->collect_number -= static_cast<float>(prize->terms_of_exchange);
    claim.bought = true;
    claim.prize_index = index;
    claim.prize_lines = BoosterGetScene::PayableLines(prize->booster_configs);
    claim.prize_fish = prize->string_fish;
    std::vector<std::string> fishes;
    if (!claim.prize_fish.empty()) fishes.push_back(claim.prize_fish);
    // Counted with the purchase: the rewards popup pays them at its OK, a killed run at the
    // next start's re-offer.
    BoosterGetScene::AddPending(claim.prize_lines, fishes);
    GameData::SaveAtEndOfFrame();
    mx::log::Infof("{} grand prize {} bought ({})", kTag, index + 1,
                   claim.prize_fish.empty() ? std::string("no fish") : claim.prize_fish);
    return true;
}

// Resets the static state only; the saved record in GameData stays as it is.
void MyBattlePassHelper::ResetForTests() {
    battle_pass_config = BattlePassConfig{};
    running_button_help = false;
    open_scene = nullptr;
    pending_videos_.clear();
}
