/*
 * Runs a seven-day reward calendar: it reads the table into Config, opens the event once the win
 * count is reached, moves the saved day on when the date changes, and offers the screen from the
 * hub button or the popup queue. The day arithmetic works on a DailyBonusDays copy of the saved
 * fields, and the overloads without parameters copy it from and back to GameData. The hub refresh,
 * the queued popup and the opening of the screen each roll over first when the event is available,
 * so they work with the current day's daily_reward_collect.
 */
#include "events/season/DailyBonusHelper.hpp"

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "events/season/EventHomeButton.hpp"
#include "events/season/SeasonFish.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/HomeScene.hpp"
#include "screens/StatisticsHelper.hpp"

namespace {

constexpr std::size_t kFirstWeekLine = 2;
constexpr std::size_t kDaysPerWeek = 7;

constexpr std::string_view kTag = "[DailyBonus]";
constexpr float kGray = 0.8f;

// Reads cells 1 to 4, so the caller must have checked that the row has five. The line number
// serves only the warnings. A row without fish leaves string_fishes empty, which makes it a coin
// day.
DailyBonusRewardConfig ReadDay(const mx::TableRow& row, std::size_t line) {
    DailyBonusRewardConfig day;
    day.day = row.Int(1);
    day.multiple = row.Int(2);
    day.booster_coin = row.Int(3);
    // A video never takes coins away, and a day never owes any.
    if (day.multiple < 1) {
        mx::log::Warningf("{} table line {}: a video factor of {} reads 1", kTag, line, day.multiple);
        day.multiple = 1;
    }
    if (day.booster_coin < 0) {
        mx::log::Warningf("{} table line {}: {} coins read 0", kTag, line, day.booster_coin);
        day.booster_coin = 0;
    }
    for (std::string_view fish : row.List(4)) day.string_fishes.emplace_back(fish);
    return day;
}

// A field of DailyBonusDays left out here would hold its default in the copy, and ToRecord would
// then write that default over the saved value.
DailyBonusDays FromRecord(const GameData& data) {
    DailyBonusDays days;
    days.play_daily_row = data.play_daily_row;
    days.daily_round_number = data.daily_round_number;
    days.daily_ticks = data.daily_ticks;
    days.daily_reward_collect = data.daily_reward_collect;
    days.is_old_daily_bonus = data.is_old_daily_bonus;
    days.statistics_play_daily = data.statistics_play_daily;
    days.level_easy = data.level_easy;
    return days;
}

// Must cover the same fields as FromRecord, or a change made by the roll-over is lost.
void ToRecord(const DailyBonusDays& days, GameData& data) {
    data.play_daily_row = days.play_daily_row;
    data.daily_round_number = days.daily_round_number;
    data.daily_ticks = days.daily_ticks;
    data.daily_reward_collect = days.daily_reward_collect;
    data.is_old_daily_bonus = days.is_old_daily_bonus;
    data.statistics_play_daily = days.statistics_play_daily;
    data.level_easy = days.level_easy;
}

}  // namespace

// Checks the whole shape before it builds anything, so the result holds either two full weeks or
// no week at all. The unset reward_configs_first is what Available() takes as closed.
DailyBonusConfig DailyBonusHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "daily_bonus_config.csv"});
    // 2 + 2 * 7 = 16 lines; further lines are ignored.
    const std::size_t needed = kFirstWeekLine + 2 * kDaysPerWeek;
    if (reader.LineCount() < needed) {
        mx::log::Errorf(
            "[DailyBonus] table has {} lines, {} expected (two weeks of days); the event stays closed",
            reader.LineCount(), needed);
        return {};
    }
    for (std::size_t line = kFirstWeekLine; line < needed; ++line) {
        if (reader.Row(line).CellCount() < 5) {
            mx::log::Errorf("[DailyBonus] table line {} has {} cells, 5 expected; the event stays closed",
                            line, reader.Row(line).CellCount());
            return {};
        }
    }
    DailyBonusConfig config;
    config.play_level = reader.Row(0).Int(1);
    config.reward_configs_first.emplace();
    config.reward_configs.emplace();
    for (std::size_t d = 0; d < kDaysPerWeek; ++d) {
        const std::size_t first = kFirstWeekLine + d;
        const std::size_t later = kFirstWeekLine + kDaysPerWeek + d;
        config.reward_configs_first->push_back(ReadDay(reader.Row(first), first));
        config.reward_configs->push_back(ReadDay(reader.Row(later), later));
    }
    return config;
}

void DailyBonusHelper::LoadTables() {
    // Cleared first, so a load that fails leaves the event closed instead of running on the
    // previous table.
    Config = DailyBonusConfig{};
    auto text = TableAsset::Text("daily_bonus_config.csv");
    if (!text) {
        mx::log::Error("[DailyBonus] daily_bonus_config.csv is missing; the event stays closed");
        return;
    }
    Config = ParseConfig(*text);
}

mx::Routine DailyBonusHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

// The optional has to be tested too: an empty config has play_level 0, which a player with no wins
// would already reach.
bool DailyBonusHelper::Available(int wins) {
    return Config.reward_configs_first && wins >= Config.play_level;
}

bool DailyBonusHelper::Available() {
    return Available(StatisticsHelper::PlayWinNumber());
}

// The reference points into Config, so it must not be kept across LoadTables; kNone is static so
// that the empty answer outlives the call.
const std::vector<DailyBonusRewardConfig>& DailyBonusHelper::GetRewardConfigs() {
    static const std::vector<DailyBonusRewardConfig> kNone;
    const auto& week =
        GameData::Get().daily_round_number <= 0 ? Config.reward_configs_first : Config.reward_configs;
    return week ? *week : kNone;
}

// Round 4 with three fishes gives index 1. A negative round is refused before the cast, which
// would turn it into a huge index.
std::optional<std::string> DailyBonusHelper::NextFish(int round,
                                                      const std::vector<std::string>& string_fishes) {
    if (string_fishes.empty() || round < 0) return std::nullopt;
    return string_fishes[static_cast<std::size_t>(round) % string_fishes.size()];
}

std::optional<std::string> DailyBonusHelper::NextFish(const std::vector<std::string>& string_fishes) {
    return NextFish(GameData::Get().daily_round_number, string_fishes);
}

// A day not collected keeps its row, so a missed reward is offered again. Row 7 collected becomes
// 8, which wraps to row 1 of the next round. The flag is not cleared here, so a second call would
// advance again.
void DailyBonusHelper::NextRoundDailyBonus(DailyBonusDays& days) {
    if (days.daily_reward_collect) days.play_daily_row += 1;
    if (days.play_daily_row >= 8) {
        days.play_daily_row = 1;
        days.daily_round_number += 1;
    }
}

void DailyBonusHelper::NextRoundDailyBonus() {
    GameData& data = GameData::Get();
    DailyBonusDays days = FromRecord(data);
    NextRoundDailyBonus(days);
    ToRecord(days, data);
}

DailyBonusDays DailyBonusHelper::RollOver(DailyBonusDays days, mx::DateTime now) {
    // Ticks of the date alone, so two times on the same day compare equal.
    const std::int64_t today = now.Date().Ticks();
    if (!days.is_old_daily_bonus) {
        // An earlier version counted the day on already: one day back, once.
        days.is_old_daily_bonus = true;
        // A record without a stored day has nothing to shift. Row 1 steps back to row 7 of the
        // round before, so round 0 can become -1, which GetRewardConfigs still treats as the first
        // week.
        if (days.daily_ticks != 0 && today >= days.daily_ticks) {
            days.play_daily_row -= 1;
            if (days.play_daily_row <= 0) {
                days.play_daily_row = 7;
                days.daily_round_number -= 1;
            }
        }
    }
    if (days.daily_ticks < today) {
        // Has to run before daily_reward_collect is cleared below, because that flag decides the
        // advance. Several days away count as one step: row 3 collected, then opened four days
        // later, gives row 4.
        NextRoundDailyBonus(days);
        days.level_easy = true;
        days.statistics_play_daily += 1;
        days.daily_ticks = today;
        days.daily_reward_collect = false;
    }
    return days;
}

void DailyBonusHelper::RollOver() {
    GameData& data = GameData::Get();
    const DailyBonusDays before = FromRecord(data);
    const DailyBonusDays after = RollOver(before, MySystemHelper::Now());
    // Repeated calls on the same day end here without a save. The one-time shift alone also counts
    // as a change and is saved, but logs no new day.
    if (after == before) return;
    ToRecord(after, data);
    if (after.daily_ticks != before.daily_ticks)
        mx::log::Infof("{} a new day: day {} of week {}", kTag, after.play_daily_row, after.daily_round_number + 1);
    GameData::SaveAtEndOfFrame();
}

std::optional<std::string> DailyBonusHelper::UsableFish(const std::optional<std::string>& fish) {
    return SeasonFish::Usable(fish, kTag);
}

void DailyBonusHelper::UpdateDailyBonus(HomeScene* home_scene) {
    EventHomeButton button(home_scene, kButtonPath, kTag);
    if (!Available()) {
        button.SetShown(false);
        return;
    }
    RollOver();
    button.SetShown(true);
    // The calendar has no countdown or badge of its own.
    button.SetChildShown(EventHomeButton::kRemainLabel, false);
    button.SetBadge(false);
    button.OnClick([] { ViewDailyBonus(); });
}

void DailyBonusHelper::OpenDailyBonus() {
    if (!Available()) return;
    RollOver();
    if (GameData::Get().daily_reward_collect) return;
    MyStackHelper::AppendStack(
        [] {
            // Taken meanwhile (from the button): nothing to offer.
            if (GameData::Get().daily_reward_collect) return false;
            // The entry has already returned true when a failure is reported, so the callback
            // itself has to move the queue on.
            ViewDailyBonus([] {
                mx::log::Warningf("{} the daily bonus could not open; the hub goes on", kTag);
                MyStackHelper::UpdateStack();
            });
            return true;
        },
        0, "DailyBonusHelper::OpenDailyBonus");
}

void DailyBonusHelper::ViewDailyBonus() {
    ViewDailyBonus({});
}

void DailyBonusHelper::ViewDailyBonus(std::function<void()> failed) {
    // A screen opened on a later day than the hub's last refresh shows that day.
    if (Available()) RollOver();
    // The rows are fetched when the scene starts, not at this call, so they match the round that
    // holds then.
    EventHomeButton::Open<DailyBonusScene>(
        string_assetbundle, std::string(kScene), &SceneEffects::ScaleFadeInEffect, kGray,
        [](DailyBonusScene* scene) { scene->StartDailyBonus(GetRewardConfigs()); }, std::move(failed));
}
