#include "events/season/PuzzleHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/StatisticsHelper.hpp"

int PuzzleConfig::TotalPieces() const {
    int total = 0;
    for (const PuzzleItemConfig& item : puzzle_configs) total = std::max(total, item.puzzle_number);
    return total;
}

PuzzleConfig PuzzleHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "puzzle table"});
    PuzzleConfig config;
    config.duration_days = reader.Row(0).Int(1);
    config.interval_days = reader.Row(1).Int(1);
    config.play_level = reader.Row(2).Int(1);
    std::size_t line = 4;
    for (; line < reader.LineCount() && reader.Row(line).IsInt(0); ++line) {
        const mx::TableRow row = reader.Row(line);
        config.puzzle_configs.push_back({row.Int(0), row.Int(1), row.Int(2) > 0});
    }
    // The label line ends the milestones; the fish ids follow it.
    const std::size_t fish_line = line + 1;
    if (fish_line < reader.LineCount()) {
        const mx::TableRow row = reader.Row(fish_line);
        for (std::size_t c = 0; c < row.CellCount(); ++c) {
            if (!row.TrimmedCell(c).empty()) config.string_fishes.emplace_back(row.TrimmedCell(c));
        }
    }
    const char* fault = nullptr;
    if (reader.LineCount() < 4)
        fault = "its settings are missing";
    else if (fish_line >= reader.LineCount())
        fault = "the label line or the fish line is missing";
    else if (config.puzzle_configs.size() != 3)
        fault = "it needs three milestones";
    else if (config.string_fishes.empty())
        fault = "it names no reward fish";
    else if (config.interval_days < 1)
        fault = "its interval is below one day";
    else if (config.TotalPieces() < 1)
        fault = "its picture has no pieces";
    if (fault != nullptr) {
        mx::log::Errorf("[Puzzle] table unreadable: {}; the event stays closed", fault);
        return {};
    }
    return config;
}

void PuzzleHelper::LoadTables() {
    GameData& data = GameData::Get();
    if (data.string_puzzle_config.empty()) {
        const bool started = data.puzzle_data && data.puzzle_data->puzzle_start;
        data.string_puzzle_config = started ? "puzzle_config_2" : "puzzle_config_3";
    }
    puzzle_config = PuzzleConfig{};
    const std::string& name = data.string_puzzle_config;
    if (!mx::FileHelper::IsSafeRelativePath(name)) {
        // The saved name only ever picks a shipped table; anything else is not looked up.
        mx::log::Errorf("[Puzzle] saved table name \"{}\" is not a table name; the event stays closed", name);
        return;
    }
    auto text = TableAsset::Text("Assets/Builds/local/" + name + ".csv");
    if (!text) text = TableAsset::Text("Assets/Builds/config/" + name + ".csv");
    if (!text) {
        mx::log::Errorf("[Puzzle] table {}.csv is missing; the event stays closed", name);
        return;
    }
    puzzle_config = ParseConfig(*text);
}

mx::Routine PuzzleHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool PuzzleHelper::Available(int wins, mx::DateTime now, const PuzzleData* data) {
    const int total = puzzle_config.TotalPieces();
    if (total < 1) return false;
    if (wins < puzzle_config.play_level) return false;
    if (data == nullptr || !data->puzzle_start) return false;
    if (data->limit_ticks < now.Ticks()) return false;
    const std::size_t shown = data->reward_numbers.size();
    const std::size_t pending = data->next_reward_numbers.size();
    return shown + pending < static_cast<std::size_t>(total);
}

bool PuzzleHelper::Available() {
    const auto& round = GameData::Get().puzzle_data;
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), round ? &*round : nullptr);
}

int PuzzleHelper::GetLevelCompleteReward() {
    return mx::Random::Range(0, 2);
}

void PuzzleHelper::LevelCompleted(int reward_number) {
    // The pieces are chosen with the puzzle itself; until then only its fly-in is queued.
    if (reward_number < 1 || !Available()) return;
    Placeholder::AppendStack("PuzzleHelper::LevelCompleted");
}

void PuzzleHelper::UpdatePuzzle(HomeScene* home_scene) {
    Placeholder::WarnOnce("PuzzleHelper::UpdatePuzzle");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(
        home_scene ? home_scene->node() : nullptr,
        "main_canvas/root/home_pannel/default_layouts/title_layouts/left_layouts/btn_puzzle",
        "PuzzleHelper::ViewPuzzle");
}

bool PuzzleHelper::OpenPuzzle() {
    Placeholder::WarnOnce("PuzzleHelper::OpenPuzzle");
    return false;
}

void PuzzleHelper::ViewTutorialScene() {
    Placeholder::WarnOnce("PuzzleHelper::ViewTutorialScene");
}
