/*
 * Runs the save-the-fish event on the hub around one saved record in GameData. Refresh decides
 * from the table, the wins and the time what the record becomes and whether the button shows;
 * UpdateSaveFish stores that result and wires the button's countdown and click. Won deals are
 * credited to the record at once, while their fly-in and the opening of the screen are queued on
 * MyStackHelper. The screen's outcomes end in Complete or PayDelay, and closing it runs
 * UpdateSaveFish again. The table must be loaded first: with an empty config Refresh changes
 * nothing and the button stays hidden.
 */
#include "events/season/SaveFishHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Formatter.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TableReader.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "events/TableAsset.hpp"
#include "events/season/EventFlyIn.hpp"
#include "events/season/EventHomeButton.hpp"
#include "events/season/EventIntroStep.hpp"
#include "events/season/EventScreenScope.hpp"
#include "events/season/RoundClock.hpp"
#include "events/season/SaveFishScene.hpp"
#include "events/season/SeasonFish.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StoreHelper.hpp"

namespace {

constexpr std::string_view kTag = "[SaveFish]";
constexpr float kGray = 0.8f;

}  // namespace

// Rows are addressed by fixed position, which is why empty lines are counted: dropping one would
// shift the rows after it. Rows 0 to 5 hold one number each in cell 1, row 7 the targets and row 9
// the fish; rows 6 and 8 are not read. A failed check returns a default config, whose empty lists
// keep the event closed.
SaveFishConfig SaveFishHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "save_fish_config.csv"});
    if (reader.LineCount() < 10) {
        mx::log::Errorf("{} table has {} lines, 10 expected; the event stays closed", kTag,
                        reader.LineCount());
        return {};
    }
    SaveFishConfig config;
    config.limit_start_time = reader.Row(0).Int(1);
    config.duration_time = reader.Row(1).Int(1);
    config.delay_time_cost_coins = reader.Row(2).Int(1);
    config.delay_time = reader.Row(3).Int(1);
    config.interval_time = reader.Row(4).Int(1);
    config.open_level = reader.Row(5).Int(1);
    const mx::TableRow targets = reader.Row(7);
    for (std::size_t c = 0; c < targets.CellCount(); ++c) {
        // A text label in the line is no target (and no unreadable number).
        if (!targets.IsInt(c)) continue;
        // Zero cells are skipped, so a target's index is its place among the kept ones: "20,0,30"
        // gives two targets, and round number 1 gets 30.
        if (const int target = targets.Int(c); target != 0) config.win_levels.push_back(target);
    }
    const mx::TableRow fishes = reader.Row(9);
    for (std::size_t c = 0; c < fishes.CellCount(); ++c) {
        if (!fishes.TrimmedCell(c).empty()) config.fishes.emplace_back(fishes.TrimmedCell(c));
    }
    const char* fault = nullptr;
    if (config.win_levels.empty())
        fault = "it names no target";
    else if (config.fishes.empty())
        fault = "it names no fish";
    else if (config.interval_time < 1)
        fault = "its interval is below one day";
    if (fault != nullptr) {
        mx::log::Errorf("{} table unreadable: {}; the event stays closed", kTag, fault);
        return {};
    }
    return config;
}

void SaveFishHelper::LoadTables() {
    // Both values are reset before the bundle is touched, so a missing or unreadable table leaves
    // the event closed instead of running on an earlier config.
    completed_number = 0;
    save_fish_config = SaveFishConfig{};
    TableAsset::LoadBundleIfLocal("save_fish.assetbundle");
    auto text = TableAsset::Text("save_fish_config.csv");
    if (!text) {
        mx::log::Errorf("{} save_fish_config.csv is missing; the event stays closed", kTag);
        return;
    }
    save_fish_config = ParseConfig(*text);
}

mx::Routine SaveFishHelper::StartInitialized() {
    co_await mx::NextFrame{};
    // The table lies in this bundle, so loading waits for it; until then the config is empty and
    // Available answers false.
    co_await TableAsset::WaitForBundle("save_fish.assetbundle");
    LoadTables();
}

bool SaveFishHelper::Available(int wins, mx::DateTime now, const SaveFishData* data) {
    if (save_fish_config.win_levels.empty() || save_fish_config.fishes.empty()) return false;
    if (wins < save_fish_config.open_level) return false;
    if (data == nullptr || !data->save_fish_start) return false;
    // The end tick itself still counts, as in RoundClock::Expired, so a deal started at that very
    // moment belongs to the round.
    if (data->real_end_ticks < now.Ticks()) return false;
    return !data->completed;
}

bool SaveFishHelper::Available() {
    const auto& round = GameData::Get().save_fish_data;
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), round ? &*round : nullptr);
}

int SaveFishHelper::Target(const SaveFishData& data) {
    const auto& targets = save_fish_config.win_levels;
    // A negative number is refused before the cast, which would turn it into a huge index.
    // Otherwise the list repeats: with 3 targets, round number 4 uses index 1.
    if (targets.empty() || data.round_number < 0) return 0;
    return targets[static_cast<std::size_t>(data.round_number) % targets.size()];
}

std::optional<std::string> SaveFishHelper::Fish(const SaveFishData& data) {
    const auto& fishes = save_fish_config.fishes;
    if (fishes.empty() || data.round_number < 0) return std::nullopt;
    // The index is taken modulo the fish list's own length, so with lists of different lengths a
    // fish does not keep the same target on every pass.
    return SeasonFish::Usable(fishes[static_cast<std::size_t>(data.round_number) % fishes.size()], kTag);
}

// Works on a copy and touches neither GameData nor the button; the caller compares hub.data with
// its record and stores it. The steps run in order and the first that decides returns, so a new
// round is reached only when the current one has no claim left on the button.
SaveFishHub SaveFishHelper::Refresh(const SaveFishConfig& config, int wins, mx::DateTime now,
                                    const std::optional<SaveFishData>& data, int pending) {
    SaveFishHub hub;
    hub.data = data.value_or(SaveFishData{});
    // 1. The event closed, or not yet unlocked: nothing changes.
    if (config.win_levels.empty() || config.fishes.empty() || config.interval_time < 1 || wins < config.open_level)
        return hub;
    SaveFishData& d = hub.data;
    // 2. A round below 0 with its times set would index the lists negatively.
    const bool damaged = data && data->save_fish_start && data->round_number < 0 &&
                         (data->limit_ticks != 0 || data->real_end_ticks != 0);
    if (!data || !data->save_fish_start || damaged) {
        if (damaged) mx::log::Warningf("{} a damaged round (number {}) is made anew", kTag, data->round_number);
        d = SaveFishData{};
        d.save_fish_start = true;
        hub.replaced = true;
    }
    d.collect_count = std::max(d.collect_count, 0);
    d.show_collect_count = std::max(d.show_collect_count, 0);
    const int target =
        d.round_number < 0 ? 0 : config.win_levels[static_cast<std::size_t>(d.round_number) % config.win_levels.size()];
    // The pending deal is added for the decision only and is not written to the record: 18
    // credited and 2 pending reach a target of 20, yet collect_count stays 18.
    const int reached = d.collect_count + std::max(pending, 0);
    const std::int64_t n = now.Ticks();
    const std::int64_t day = mx::TimeSpan::kTicksPerDay;
    const std::int64_t window = static_cast<std::int64_t>(config.limit_start_time) * day;
    const std::int64_t interval = static_cast<std::int64_t>(config.interval_time) * day;
    const bool running = d.round_number >= 0 && !d.completed;
    // 3. Inside the start window.
    if (d.limit_ticks >= n) {
        // A freed fish hides the button for the rest of the window. A round out of time stays
        // visible while its extension has not been offered, and after that only if the target is
        // reached. Each case returns, so a second round cannot start in the same window.
        if (d.completed)
            hub.shown = false;
        else if (d.real_end_ticks >= n || !d.delay_tutorial)
            hub.shown = true;
        else
            hub.shown = reached >= target;
        return hub;
    }
    // 4. After it: a round running past its window, a fish waiting, or a round whose time
    // ran out while away, offered its extension until its period ends.
    if (running && (d.real_end_ticks >= n || reached >= target ||
                    (!d.delay_tutorial && n < d.limit_ticks - window + interval))) {
        hub.shown = true;
        return hub;
    }
    mx::DateTime period;
    if (d.limit_ticks < mx::DateTime::FromCivil(2020, 1, 1).Ticks()) {
        // No grid yet: it is laid from this week's Monday.
        const int since_monday = (now.DayOfWeek() + 6) % 7;
        period = now.Date().AddTicks(-static_cast<std::int64_t>(since_monday) * day);
    } else {
        // The last round's period start serves as the anchor, so the grid keeps its phase however
        // many periods were missed: with a 7-day interval and now 16 days after that start, the
        // new period begins 14 days after it.
        period = RoundClock::GridStart(mx::DateTime::FromTicks(d.limit_ticks - window), mx::TimeSpan::FromTicks(interval), now);
    }
    if (period.Ticks() <= n && n < period.Ticks() + window) {
        // The window's end follows the grid, but the round's own end counts from now. With a 3-day
        // window from Monday and 48 hours of play, a start on Wednesday 20:00 ends on Friday
        // 20:00, after the window has closed on Thursday 00:00.
        d.NextRound(period.Ticks() + window,
                    n + static_cast<std::int64_t>(config.duration_time) * mx::TimeSpan::kTicksPerHour);
        hub.started = true;
        hub.shown = true;
        return hub;
    }
    // The window of this period has passed, so the record keeps its old round until a refresh
    // falls into a later window.
    hub.shown = false;
    return hub;
}

void SaveFishHelper::CreditCount(int n) {
    auto& round = GameData::Get().save_fish_data;
    if (n < 1 || !round) return;
    round->collect_count = std::max(round->collect_count, 0) + n;
    // The pending count is cleared together with the credit; otherwise Refresh and CountdownOver,
    // which add both, would count the same deal twice.
    completed_number = 0;
    GameData::SaveAtEndOfFrame();
}

void SaveFishHelper::LevelCompleted(int reward_number) {
    auto& round = GameData::Get().save_fish_data;
    if (reward_number < 1 || !round) return;
    // The count is kept at once; only the fly-in and the completion step wait for the hub.
    CreditCount(reward_number);
    if (!round->save_fish_start) return;
    const std::string text = mx::Formatter::Format("+{0}", reward_number);
    // The step runs later, so it holds its own copy of the text and looks up the hub and button
    // when it runs, not now.
    MyStackHelper::AppendStack(
        [text] {
            HomeScene* hub = EventHomeButton::Hub();
            EventHomeButton button(hub, kButtonPath, kTag);
            if (!button.node() || !button.node()->ActiveSelf()) {
                mx::log::Infof("{} the button is hidden; {} arrives without its flight", kTag, text);
                return false;
            }
            EventFlyIn::Options fly;
            fly.template_name = std::string(kFlyTemplate);
            fly.text = text;
            fly.text_path = "number";
            fly.side = EventFlyIn::Side::Left;
            fly.start_distance = 1;
            fly.out_distance = 2.5f;
            return EventFlyIn::Run(hub, button.node(), std::move(fly));
        },
        0, "SaveFishHelper::LevelCompleted");
    // Compared after CreditCount, so the deal just won is included: 18 plus 2 queues the
    // completion step for a target of 20, 17 plus 2 does not.
    if (round->collect_count < Target(*round)) return;
    MyStackHelper::AppendStack(
        [] {
            auto& data = GameData::Get().save_fish_data;
            // The record is read afresh because the fish may have been freed between queuing and
            // running; the step then does nothing.
            if (!data || data->completed) return false;
            const int target = Target(*data);
            if (data->collect_count > target) {
                // Wins past the target are not kept.
                data->collect_count = target;
                GameData::SaveAtEndOfFrame();
            }
            EventHomeButton button(EventHomeButton::Hub(), kButtonPath, kTag);
            mx::Button* b = button.button();
            if (!b || !b->node()->ActiveSelf()) {
                mx::log::Infof("{} the button is hidden; the freed fish waits for the next visit", kTag);
                return false;
            }
            // Pressing the hub button takes the same path as a player's tap, through the handler
            // that UpdateSaveFish set.
            b->onClick.Invoke();
            return true;
        },
        0, "SaveFishHelper::OpenSaveFishScene");
}

namespace {

// Queues the screen that offers the extension. The hub is held weakly because it may be gone
// before the step runs.
void OfferDelay(HomeScene* hub) {
    mx::Weak<HomeScene> weak(hub);
    MyStackHelper::AppendStack(
        [weak] {
            auto& data = GameData::Get().save_fish_data;
            // Checked again when the step runs, so if two offers were queued the second finds the
            // flag set and opens nothing.
            if (!data || data->delay_tutorial || data->completed) return false;
            data->delay_tutorial = true;
            GameData::SaveAtEndOfFrame();
            SaveFishHelper::OpenSaveFishScene(weak.Get());
            return true;
        },
        0, "SaveFishHelper::OfferDelay");
    // An idle hub runs it now; a screen over the hub leaves it for the hub's return.
    MySceneManager* manager = MySceneManager::GetDefault();
    if (hub && manager && manager->GetTopScene() == hub) MyStackHelper::UpdateStack();
}

// Decides what the button does when the countdown ends with the hub in view. The order matters: a
// reached target comes before the extension checks, so a fish already won stays claimable even
// after an extension has run out.
void CountdownOver(HomeScene* hub) {
    auto& data = GameData::Get().save_fish_data;
    if (!data) return;
    EventHomeButton button(hub, SaveFishHelper::kButtonPath, kTag);
    if (data->completed) {
        button.SetShown(false);
    } else if (data->collect_count + SaveFishHelper::completed_number >= SaveFishHelper::Target(*data)) {
        button.SetShown(true);  // the fish waits to be freed
    } else if (data->delayed) {
        button.SetShown(false);
        // The one extension is used up, so the offer is marked as made; otherwise Refresh would
        // still find it due and show the button again.
        data->delay_tutorial = true;
        GameData::SaveAtEndOfFrame();
    } else if (!data->delay_tutorial) {
        // With the event's screen already open nothing is queued and the flag stays unset, so the
        // offer remains due.
        if (!SaveFishHelper::open_scene) OfferDelay(hub);
    } else {
        button.SetShown(false);
    }
}

}  // namespace

void SaveFishHelper::UpdateSaveFish(HomeScene* home_scene) {
    UpdateSaveFish(home_scene, MySystemHelper::Now(), StatisticsHelper::PlayWinNumber());
}

void SaveFishHelper::UpdateSaveFish(HomeScene* home_scene, mx::DateTime now, int wins) {
    EventHomeButton button(home_scene, kButtonPath, kTag);
    auto& slot = GameData::Get().save_fish_data;
    SaveFishHub hub = Refresh(save_fish_config, wins, now, slot, completed_number);
    // Refresh may also have clamped a negative count, hence the full comparison. When the event is
    // closed and no record exists, none of the three conditions holds and no record is created.
    if (hub.replaced || hub.started || (slot && hub.data != *slot)) {
        if (hub.started)
            mx::log::Infof("{} round {} starts: {} wins to free fish {}", kTag, hub.data.round_number + 1,
                           save_fish_config.win_levels[static_cast<std::size_t>(hub.data.round_number) %
                                                       save_fish_config.win_levels.size()],
                           save_fish_config.fishes[static_cast<std::size_t>(hub.data.round_number) %
                                                   save_fish_config.fishes.size()]);
        slot = hub.data;
        GameData::SaveAtEndOfFrame();
    }
    button.SetShown(hub.shown);
    button.SetBadge(false);
    if (!hub.shown) return;
    mx::Weak<HomeScene> weak(home_scene);
    // The record exists here: the button shows only past Refresh's first check, where a missing
    // record is marked as replaced and so was stored above.
    button.StartCountdown(slot->real_end_ticks, [weak] { CountdownOver(weak.Get()); });
    button.OnClick([weak] { OpenSaveFishScene(weak.Get()); });
}

// Refreshes the hub first, so the button and record checked below are current. Returns true when
// it pressed the button, otherwise the intro's own result, or false when there is nothing to do.
bool SaveFishHelper::OpenSaveFish() {
    HomeScene* hub = EventHomeButton::Hub();
    UpdateSaveFish(hub);
    const auto& data = GameData::Get().save_fish_data;
    EventHomeButton button(hub, kButtonPath, kTag);
    if (!data || !button.button() || !button.node()->ActiveSelf()) return false;
    // A reached target whose completion step went with a killed run: the fish is freed now.
    if (!data->completed && data->round_number >= 0 && data->collect_count >= Target(*data)) {
        button.button()->onClick.Invoke();
        return true;
    }
    // NextRound clears this flag, so the tutorial is due once in each round.
    if (data->play_tutorial) return false;
    EventIntroStep::Intro intro;
    intro.refresh = [](HomeScene*) {
        const auto& d = GameData::Get().save_fish_data;
        return d && !d->play_tutorial;
    };
    intro.button_path = std::string(kButtonPath);
    intro.arrow_angle = kTutorialArrowAngle;
    intro.arrow_position = kTutorialArrowPosition;
    // The flag is saved on the tap, not when the intro starts, so an intro left without a tap does
    // not mark the tutorial as played.
    intro.tapped = [] {
        auto& d = GameData::Get().save_fish_data;
        if (!d) return;
        d->play_tutorial = true;
        GameData::SaveAtEndOfFrame();
    };
    return EventIntroStep::Run(intro);
}

void SaveFishHelper::OpenSaveFishScene(HomeScene* home_scene) {
    mx::Weak<HomeScene> hub(home_scene);
    EventHomeButton::Open<SaveFishScene>(
        std::string(kBundle), std::string(kScene), &SceneEffects::ScaleFadeInEffect, kGray,
        [hub](SaveFishScene* scene) {
            if (!SystemInfoHelper::IsHighEquipment()) EventScreenScope::Begin(scene);
            // However it closes (its button, its countdown, the back key), the button is
            // redrawn once.
            scene->AddListener(std::string(BaseScene::_Closed), [hub](BaseScene*) { UpdateSaveFish(hub.Get()); });
            scene->StartSaveFishScene(save_fish_config);
        },
        [] {
            mx::log::Warningf("{} the screen could not open; the hub goes on", kTag);
            MyStackHelper::UpdateStack();
        });
}

// Checks and marks the round in one call: completed is set before the fish is given, so a repeated
// call returns false and gives no second fish. The count is cut to the target and the shown count
// set to match, so 22 of 20 is stored as 20 of 20.
bool SaveFishHelper::Complete() {
    auto& data = GameData::Get().save_fish_data;
    if (!data || data->completed || data->round_number < 0) return false;
    const int target = Target(*data);
    if (data->collect_count < target) return false;
    data->completed = true;
    data->collect_count = target;
    data->show_collect_count = target;
    if (const auto fish = Fish(*data)) {
        MyAquariumHelper::BuyFishes({*fish});
        mx::log::Infof("{} fish {} is freed", kTag, *fish);
    } else {
        // A round without a usable fish still counts as completed, so it does not come up again at
        // the next visit.
        mx::log::Warningf("{} round {} has no fish to give", kTag, data->round_number + 1);
    }
    GameData::SaveAtEndOfFrame();
    return true;
}

SaveFishHelper::Pay SaveFishHelper::PayDelay() {
    return PayDelay(MySystemHelper::Now());
}

// The round is checked before any coins are taken, and the record changes only after the payment
// succeeds. At the exact end tick the time is not yet up, so the call is refused.
SaveFishHelper::Pay SaveFishHelper::PayDelay(mx::DateTime now) {
    auto& data = GameData::Get().save_fish_data;
    if (!data || data->completed || data->delayed || !RoundClock::Expired(data->real_end_ticks, now)) {
        mx::log::Warningf("{} no extension for this round ({}); nothing is paid", kTag,
                          !data              ? "no round"
                          : data->completed  ? "its fish is freed"
                          : data->delayed    ? "extended already"
                                             : "its time is not up");
        return Pay::Refused;
    }
    // When the coins cannot be taken the store opens and the record stays as it was, so the player
    // can try again afterwards.
    if (!BoosterHelper::UseBooster(std::string(BoosterHelper::kCoins), save_fish_config.delay_time_cost_coins)) {
        StoreHelper::ShowStore();
        return Pay::Store;
    }
    // The extension counts from the payment, not from the old end: a round that ended at 10:00 and
    // is extended by 2 hours at 15:00 runs until 17:00.
    data->real_end_ticks =
        now.Ticks() + static_cast<std::int64_t>(save_fish_config.delay_time) * mx::TimeSpan::kTicksPerHour;
    data->delayed = true;
    GameData::SaveAtEndOfFrame();
    mx::log::Infof("{} {} coins bought {} hours", kTag, save_fish_config.delay_time_cost_coins,
                   save_fish_config.delay_time);
    return Pay::Paid;
}

// Resets the static state of this class only; the record in GameData stays, so a test has to set
// or clear that itself.
void SaveFishHelper::ResetForTests() {
    save_fish_config = SaveFishConfig{};
    completed_number = 0;
    open_scene = nullptr;
}
