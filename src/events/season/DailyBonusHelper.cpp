#include "events/season/DailyBonusHelper.hpp"

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/HomeScene.hpp"
#include "screens/StatisticsHelper.hpp"

namespace {

constexpr std::size_t kFirstWeekLine = 2;
constexpr std::size_t kDaysPerWeek = 7;

DailyBonusRewardConfig ReadDay(const mx::TableRow& row) {
    DailyBonusRewardConfig day;
    day.day = row.Int(1);
    day.multiple = row.Int(2);
    day.booster_coin = row.Int(3);
    for (std::string_view fish : row.List(4)) day.string_fishes.emplace_back(fish);
    return day;
}

}  // namespace

DailyBonusConfig DailyBonusHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "daily_bonus_config.csv"});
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
        config.reward_configs_first->push_back(ReadDay(reader.Row(kFirstWeekLine + d)));
        config.reward_configs->push_back(ReadDay(reader.Row(kFirstWeekLine + kDaysPerWeek + d)));
    }
    return config;
}

void DailyBonusHelper::LoadTables() {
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

bool DailyBonusHelper::Available(int wins) {
    return Config.reward_configs_first && wins >= Config.play_level;
}

bool DailyBonusHelper::Available() {
    return Available(StatisticsHelper::PlayWinNumber());
}

const std::vector<DailyBonusRewardConfig>& DailyBonusHelper::GetRewardConfigs() {
    static const std::vector<DailyBonusRewardConfig> kNone;
    const auto& week =
        GameData::Get().daily_round_number <= 0 ? Config.reward_configs_first : Config.reward_configs;
    return week ? *week : kNone;
}

std::optional<std::string> DailyBonusHelper::NextFish(int round,
                                                      const std::vector<std::string>& string_fishes) {
    if (string_fishes.empty() || round < 0) return std::nullopt;
    return string_fishes[static_cast<std::size_t>(round) % string_fishes.size()];
}

std::optional<std::string> DailyBonusHelper::NextFish(const std::vector<std::string>& string_fishes) {
    return NextFish(GameData::Get().daily_round_number, string_fishes);
}

void DailyBonusHelper::NextRoundDailyBonus() {
    GameData& data = GameData::Get();
    if (data.daily_reward_collect) data.play_daily_row += 1;
    if (data.play_daily_row >= 8) {
        data.play_daily_row = 1;
        data.daily_round_number += 1;
    }
}

void DailyBonusHelper::UpdateDailyBonus(HomeScene* home_scene) {
    Placeholder::WarnOnce("DailyBonusHelper::UpdateDailyBonus");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(
        home_scene ? home_scene->node() : nullptr,
        "main_canvas/root/home_pannel/default_layouts/title_layouts/left_layouts/btn_daily_bonus",
        "DailyBonusHelper::ViewDailyBonus");
}

void DailyBonusHelper::OpenDailyBonus() {
    // The day's roll-over comes with the daily bonus; its popup's entry is queued already.
    Placeholder::WarnOnce("DailyBonusHelper::OpenDailyBonus");
    if (Available()) Placeholder::AppendStack("DailyBonusHelper::OpenDailyBonus");
}

void DailyBonusHelper::ViewDailyBonus() {
    Placeholder::WarnOnce("DailyBonusHelper::ViewDailyBonus");
}
