#include "events/rewards/EndlessTreasureHelper.hpp"

#include <cctype>

#include "app/GameData.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/HomeScene.hpp"

const std::array<EndlessTreasureItemConfig, 5> EndlessTreasureHelper::kLoopItems = {{
    {1, 1, 15, false, 0},
    {2, 2, 3, true, 2},
    {3, 1, 35, true, 2},
    {4, 2, 3, true, 2},
    {5, 1, 50, true, 2},
}};

namespace {

bool IsTrueWord(std::string_view text) {
    text = mx::TableReader::TrimView(text);
    if (text.size() != 4) return false;
    const char* word = "true";
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

void EndlessTreasureConfig::RandomFish(int round_number) {
    if (string_fishes.empty()) return;
    const int count = static_cast<int>(string_fishes.size());
    string_fish = string_fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

EndlessTreasureConfig EndlessTreasureHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "endless treasure table"});
    EndlessTreasureConfig config;
    config.duration_days = reader.Row(0).Int(1);
    config.play_level = reader.Row(1).Int(1);
    config.collect_number = reader.Row(2).Int(1);
    const char* fault = nullptr;
    std::size_t line = 4;
    for (; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        EndlessTreasureItemConfig item{row.Int(0), row.Int(1), row.Int(2), IsTrueWord(row.Cell(3)),
                                       row.Float(4)};
        // The current item and the pages are found by this number.
        if (item.index != static_cast<int>(config.endless_treasure_configs.size()) + 1) {
            fault = "its items are not numbered 1, 2, 3, ... in order";
        }
        config.endless_treasure_configs.push_back(item);
    }
    const std::size_t fish_line = line + 1;
    if (fish_line < reader.LineCount()) {
        const mx::TableRow row = reader.Row(fish_line);
        for (std::size_t c = 0; c < row.CellCount(); ++c) {
            if (!row.TrimmedCell(c).empty()) config.string_fishes.emplace_back(row.TrimmedCell(c));
        }
    }
    if (fault == nullptr && reader.LineCount() < 4) fault = "its settings are missing";
    if (fault == nullptr && fish_line >= reader.LineCount())
        fault = "the end line or the fish line is missing";
    if (fault == nullptr && config.string_fishes.empty()) fault = "it names no fish";
    if (fault == nullptr && config.endless_treasure_configs.size() % 5 != 0) {
        fault = "its item count is not a multiple of 5";
    }
    if (fault == nullptr && config.collect_number < 1) fault = "its collect bar holds nothing";
    if (fault != nullptr) {
        mx::log::Errorf("[EndlessTreasure] table unreadable: {}; the event stays closed", fault);
        return {};
    }
    return config;
}

void EndlessTreasureHelper::LoadTables() {
    GameData& data = GameData::Get();
    if (data.string_endless_config.empty()) {
        const bool started = data.endless_treasure_data && data.endless_treasure_data->endless_treasure_start;
        data.string_endless_config = started ? "endless_treasure_config" : "endless_treasure_config_1";
    }
    endless_treasure_config = EndlessTreasureConfig{};
    if (!mx::FileHelper::IsSafeRelativePath(data.string_endless_config)) {
        // The saved name only ever picks a shipped table; anything else is not looked up.
        mx::log::Errorf(
            "[EndlessTreasure] saved table name \"{}\" is not a table name; the event stays closed",
            data.string_endless_config);
        return;
    }
    auto text = TableAsset::Text(data.string_endless_config + ".csv");
    if (!text) {
        mx::log::Errorf("[EndlessTreasure] table {}.csv is missing; the event stays closed",
                        data.string_endless_config);
        return;
    }
    endless_treasure_config = ParseConfig(*text);
}

mx::Routine EndlessTreasureHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

const EndlessTreasureItemConfig* EndlessTreasureHelper::GetItem(int reward_index) {
    const auto& items = endless_treasure_config.endless_treasure_configs;
    if (endless_treasure_config.string_fishes.empty() || reward_index < 0) return nullptr;
    const auto at = static_cast<std::size_t>(reward_index);
    if (at < items.size()) return &items[at];
    return &kLoopItems[at % kLoopItems.size()];
}

void EndlessTreasureHelper::UpdateEndlessTreasure(HomeScene* home_scene) {
    Placeholder::WarnOnce("EndlessTreasureHelper::UpdateEndlessTreasure");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(
        home_scene ? home_scene->node() : nullptr,
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_endless_treasure",
        "EndlessTreasureHelper::ViewEndlessTreasure");
}

bool EndlessTreasureHelper::OpenEndlessTreasure() {
    Placeholder::WarnOnce("EndlessTreasureHelper::OpenEndlessTreasure");
    return false;
}
