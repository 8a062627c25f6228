#include "events/season/SaveFishHelper.hpp"

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySystemHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/StatisticsHelper.hpp"

SaveFishConfig SaveFishHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "save_fish_config.csv"});
    if (reader.LineCount() < 10) {
        mx::log::Errorf("[SaveFish] table has {} lines, 10 expected; the event stays closed",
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
        mx::log::Errorf("[SaveFish] table unreadable: {}; the event stays closed", fault);
        return {};
    }
    return config;
}

void SaveFishHelper::LoadTables() {
    completed_number = 0;
    save_fish_config = SaveFishConfig{};
    TableAsset::LoadBundleIfLocal("save_fish.assetbundle");
    auto text = TableAsset::Text("save_fish_config.csv");
    if (!text) {
        mx::log::Error("[SaveFish] save_fish_config.csv is missing; the event stays closed");
        return;
    }
    save_fish_config = ParseConfig(*text);
}

mx::Routine SaveFishHelper::StartInitialized() {
    co_await mx::NextFrame{};
    co_await TableAsset::WaitForBundle("save_fish.assetbundle");
    LoadTables();
}

bool SaveFishHelper::Available(int wins, mx::DateTime now, const SaveFishData* data) {
    if (save_fish_config.win_levels.empty() || save_fish_config.fishes.empty()) return false;
    if (wins < save_fish_config.open_level) return false;
    if (data == nullptr || !data->save_fish_start) return false;
    if (data->real_end_ticks < now.Ticks()) return false;
    return !data->completed;
}

bool SaveFishHelper::Available() {
    const auto& round = GameData::Get().save_fish_data;
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), round ? &*round : nullptr);
}

void SaveFishHelper::LevelCompleted(int reward_number) {
    auto& round = GameData::Get().save_fish_data;
    if (reward_number < 1 || !round) return;
    // The count is kept at once; only the fly-in and the completion step wait for the hub.
    round->collect_count += reward_number;
    completed_number = 0;
    if (round->save_fish_start) Placeholder::AppendStack("SaveFishHelper::LevelCompleted");
}

void SaveFishHelper::UpdateSaveFish(HomeScene* home_scene) {
    Placeholder::WarnOnce("SaveFishHelper::UpdateSaveFish");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(
        home_scene ? home_scene->node() : nullptr,
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_save_fish",
        "SaveFishHelper::OpenSaveFishScene");
}

bool SaveFishHelper::OpenSaveFish() {
    Placeholder::WarnOnce("SaveFishHelper::OpenSaveFish");
    return false;
}

void SaveFishHelper::OpenSaveFishScene(HomeScene* home_scene) {
    (void)home_scene;
    Placeholder::WarnOnce("SaveFishHelper::OpenSaveFishScene");
}
