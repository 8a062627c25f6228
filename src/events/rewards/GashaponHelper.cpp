#include "events/rewards/GashaponHelper.hpp"

#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/StatisticsHelper.hpp"

GashaponConfig GashaponHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "gashapon.csv"});
    GashaponConfig config;
    config.play_level = mx::TableReader::ToInt(reader.Row(0).TrimmedCell(1));
    config.num = mx::TableReader::ToInt(reader.Row(1).TrimmedCell(1));
    config.refresh_time = mx::TableReader::ToInt(reader.Row(2).TrimmedCell(1));
    config.FishStyleWeight.emplace();
    const char* fault = nullptr;
    for (std::size_t line = 4; line < reader.LineCount(); ++line) {
        const mx::TableRow row = reader.Row(line);
        if (row.Empty() || !row.IsInt(0)) break;
        const int style = row.Int(0);
        for (const auto& [known, weight] : *config.FishStyleWeight) {
            if (known == style) fault = "a style appears twice";
        }
        if (row.Int(1) < 0) fault = "a style has a negative weight";
        config.FishStyleWeight->emplace_back(style, row.Int(1));
    }
    if (fault == nullptr && reader.LineCount() < 4) fault = "its settings are missing";
    if (fault == nullptr && config.refresh_time < 1) fault = "its refresh period is below one hour";
    if (fault == nullptr && config.num < 1) fault = "a stock holds no capsule";
    if (fault == nullptr && config.FishStyleWeight->empty()) fault = "it weighs no style";
    if (fault != nullptr) {
        mx::log::Errorf("[Gashapon] table unreadable: {}; the capsule machine stays locked", fault);
        return {};
    }
    return config;
}

void GashaponHelper::LoadTables() {
    Config = GashaponConfig{};
    auto text = TableAsset::Text("gashapon.csv");
    if (!text) {
        mx::log::Error("[Gashapon] gashapon.csv is missing; the capsule machine stays locked");
        return;
    }
    Config = ParseConfig(*text);
}

mx::Routine GashaponHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool GashaponHelper::PlayGashaponAble(int wins) {
    return Config.FishStyleWeight && wins >= Config.play_level;
}

bool GashaponHelper::PlayGashaponAble() {
    return PlayGashaponAble(StatisticsHelper::PlayWinNumber());
}

bool GashaponHelper::OpenGashapon() {
    Placeholder::WarnOnce("GashaponHelper::OpenGashapon");
    return false;
}

void GashaponHelper::UpdateGashapon() {
    Placeholder::WarnOnce("GashaponHelper::UpdateGashapon");
}
