#include "events/rewards/MagicHelper.hpp"

#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/StatisticsHelper.hpp"

void MagicHelper::ParseConfig(std::string_view text) {
    config = MagicConfig{};
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "magic_level_config.csv"});
    MagicConfig parsed;
    const char* fault = nullptr;
    for (std::size_t line = 3; line < reader.LineCount(); ++line) {
        const mx::TableRow row = reader.Row(line);
        if (row.CellCount() < 2) continue;
        if (row.CellCount() < 3) fault = "a card line lacks its strength";
        parsed.magic_item_configs.push_back({std::string(row.Cell(0)), row.Int(1), row.Int(2)});
    }
    if (fault == nullptr && reader.LineCount() < 3) fault = "its settings are missing";
    if (fault == nullptr && parsed.magic_item_configs.empty()) fault = "it has no card";
    if (fault == nullptr && parsed.magic_item_configs.front().level != 0) fault = "no card for a streak of 0";
    if (fault != nullptr) {
        mx::log::Errorf("[Magic] table unreadable: {}; the magic stays closed", fault);
        return;
    }
    open_level = reader.Row(0).Int(1);
    parsed.max_number = reader.Row(1).Int(1);
    config = std::move(parsed);
}

void MagicHelper::LoadTables() {
    win_number = 0;
    config = MagicConfig{};
    auto text = TableAsset::Text("magic_level_config.csv");
    if (!text) {
        mx::log::Error("[Magic] magic_level_config.csv is missing; the magic stays closed");
        return;
    }
    ParseConfig(*text);
}

mx::Routine MagicHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool MagicHelper::Available(int wins) {
    return !config.magic_item_configs.empty() && wins >= open_level;
}

bool MagicHelper::Available() {
    return Available(StatisticsHelper::PlayWinNumber());
}

void MagicHelper::AppendWinNumber() {
    if (Available()) ++win_number;
}

void MagicHelper::ResetWinNumber() {
    if (Available()) win_number = 0;
}

const MagicItemConfig* MagicHelper::GetMagicItemConfig(int streak) {
    const MagicItemConfig* chosen = nullptr;
    for (const MagicItemConfig& item : config.magic_item_configs) {
        if (item.level <= streak) chosen = &item;
    }
    return chosen;
}

void MagicHelper::CreateMessage(const std::function<void()>& action) {
    Placeholder::WarnOnce("MagicHelper::CreateMessage");
    if (action) action();
}
