#include "events/season/TreasureBoxHelper.hpp"

#include <algorithm>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "events/season/RoundExtension.hpp"
#include "screens/HomeScene.hpp"

void TreasureBoxHelper::ParseConfig(std::string_view text) {
    treasure_box_configs.clear();
    treasure_box_config_home = TreasureBoxConfigHome{};
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::Cells, 0, "treasure_box_config.csv"});
    std::vector<TreasureBoxConfig> tiers;
    const char* fault = nullptr;
    for (std::size_t line = 2; line < reader.LineCount() && fault == nullptr; ++line) {
        const mx::TableRow row = reader.Row(line);
        if (row.Empty() || row.CellCount() <= 1) continue;
        if (row.CellCount() < 4) {
            fault = "a tier row has fewer than four cells";
            break;
        }
        TreasureBoxConfig tier{row.Int(0), row.Int(1), row.Int(2), row.Int(3) > 0};
        if (tier.level_star < 1)
            fault = "a box needs at least one star";
        else if (tier.random_start_coins > tier.random_limit_coins)
            fault = "a coin range runs backwards";
        tiers.push_back(tier);
    }
    if (fault == nullptr && reader.LineCount() < 1) fault = "it is empty";
    if (fault == nullptr && (tiers.size() < 3 || tiers.size() > 4)) fault = "it needs three or four tiers";
    if (fault != nullptr) {
        mx::log::Errorf("[TreasureBox] table unreadable: {}; the treasure box stays closed", fault);
        return;
    }
    treasure_box_config_home.duration_days = reader.Row(0).Int(1);
    treasure_box_configs = std::move(tiers);
}

void TreasureBoxHelper::LoadTables() {
    treasure_box_configs.clear();
    treasure_box_config_home = TreasureBoxConfigHome{};
    auto text = TableAsset::Text("treasure_box_config.csv");
    if (!text) {
        mx::log::Error("[TreasureBox] treasure_box_config.csv is missing; the treasure box stays closed");
        return;
    }
    ParseConfig(*text);
}

mx::Routine TreasureBoxHelper::StartInitializedConfig() {
    LoadTables();
    co_await mx::NextFrame{};
}

std::pair<const TreasureBoxConfig*, int> TreasureBoxHelper::GetRewardBox() {
    const int index = GameData::Get().treasure_box_reward_index;
    if (treasure_box_configs.empty()) return {nullptr, index};
    const std::size_t last = treasure_box_configs.size() - 1;
    const std::size_t at = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), last);
    return {&treasure_box_configs[at], index};
}

void TreasureBoxHelper::UpdateData() {
    auto& round = GameData::Get().treasure_box_data;
    if (!round) round.emplace();
    RoundExtension::RefereshRound(*round, treasure_box_config_home);
}

void TreasureBoxHelper::StartInitialized(HomeScene* home_scene) {
    Placeholder::WarnOnce("TreasureBoxHelper::StartInitialized");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(home_scene ? home_scene->node() : nullptr,
                            "main_canvas/root/home_pannel/default_layouts/title_layouts/reward_box/box",
                            "TreasureBoxHelper::ViewTreasureBox");
}

void TreasureBoxHelper::LevelCompleted() {
    // The star is kept at once; only its fly-in waits for the hub.
    UpdateData();
    GameData::Get().treasure_box_level_star += 1;
    GameData::SaveAtEndOfFrame();
    Placeholder::AppendStack("TreasureBoxHelper::LevelCompleted");
}

void TreasureBoxHelper::LevelCompletedTutorial() {
    Placeholder::AppendStack("TreasureBoxHelper::LevelCompletedTutorial");
}

mx::Routine TreasureBoxHelper::StartTreasureBoxRewardRunning(TreasureBoxConfig tier, int index,
                                                             BaseScene* scene,
                                                             std::function<void()> callback) {
    (void)tier;
    (void)index;
    (void)scene;
    (void)callback;  // the box stays full, so the advance must not run
    Placeholder::WarnOnce("TreasureBoxHelper::StartTreasureBoxRewardRunning");
    co_return;
}
