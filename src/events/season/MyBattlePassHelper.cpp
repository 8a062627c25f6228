#include "events/season/MyBattlePassHelper.hpp"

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

BattlePassRewardConfig BattlePassRewardConfig::FromNumbers(int coins, int shells, int collect) {
    BattlePassRewardConfig reward;
    if (coins > 0) reward.booster_configs.push_back({"booster_coins", coins});
    if (shells > 0) reward.booster_configs.push_back({"booster_shell", shells});
    reward.reward_collect = collect;
    return reward;
}

void BattlePassBigRewardConfig::RandomFish(int round_number) {
    if (string_fishes.empty()) return;
    const int count = static_cast<int>(string_fishes.size());
    string_fish = string_fishes[static_cast<std::size_t>(((round_number % count) + count) % count)];
}

BattlePassConfig MyBattlePassHelper::ParseConfig(std::string_view text) {
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "battle pass table"});
    // Four settings, a blank, two big rewards, a header, then free and video rows in pairs.
    const std::size_t lines = reader.LineCount();
    if (lines < 10 || (lines - 8) % 2 != 0) {
        mx::log::Errorf(
            "[BattlePass] table has {} lines: settings, two big rewards and tier pairs expected; "
            "the event stays closed",
            lines);
        return {};
    }
    BattlePassConfig config;
    config.duration_days = reader.Row(0).Int(1);
    config.play_level = reader.Row(1).Int(1);
    config.warm_up_level = reader.Row(2).Int(1);
    config.next_level = reader.Row(3).Int(1);
    for (std::size_t line : {std::size_t{5}, std::size_t{6}}) {
        const mx::TableRow row = reader.Row(line);
        BattlePassBigRewardConfig big;
        for (std::string_view fish : row.List(0)) big.string_fishes.emplace_back(fish);
        big.terms_of_exchange = row.Int(1);
        if (row.Int(2) > 0) big.booster_configs.push_back({"booster_coins", row.Int(2)});
        if (row.Int(3) > 0) big.booster_configs.push_back({"booster_shell", row.Int(3)});
        config.big_rewards_configs.push_back(std::move(big));
    }
    for (std::size_t line = 8; line + 1 < lines; line += 2) {
        const mx::TableRow free_row = reader.Row(line);
        const mx::TableRow video_row = reader.Row(line + 1);
        BattlePassItemConfig item;
        item.total_number = free_row.Int(0);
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
    if (data.string_battle_pass_config.empty()) {
        const bool started = data.battle_pass_data && data.battle_pass_data->battle_pass_start;
        data.string_battle_pass_config = started ? "battle_pass_config_2" : "battle_pass_config_3";
    }
    battle_pass_config = BattlePassConfig{};
    const std::string& name = data.string_battle_pass_config;
    if (!mx::FileHelper::IsSafeRelativePath(name)) {
        // The saved name only ever picks a shipped table; anything else is not looked up.
        mx::log::Errorf("[BattlePass] saved table name \"{}\" is not a table name; the event stays closed",
                        name);
        return;
    }
    auto text = TableAsset::Text("Assets/Builds/config/" + name + ".csv");
    if (!text) text = TableAsset::Text("Assets/Builds/local/" + name + ".csv");
    if (!text) {
        mx::log::Errorf("[BattlePass] table {}.csv is missing; the event stays closed", name);
        return;
    }
    battle_pass_config = ParseConfig(*text);

    const int wins = StatisticsHelper::PlayWinNumber();
    const auto& round = data.battle_pass_data;
    if (wins < battle_pass_config.play_level && round && round->battle_pass_start && round->round_tutorial) {
        StatisticsHelper::UpdateWinNumber(battle_pass_config.play_level);
    }
}

mx::Routine MyBattlePassHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

bool MyBattlePassHelper::Available(int wins, mx::DateTime now, const BattlePassData* data) {
    const BattlePassConfig& config = battle_pass_config;
    if (config.battle_pass_configs.empty()) return false;
    if (wins < config.play_level) return false;
    if (data == nullptr || !data->battle_pass_start) return false;
    if (now.Ticks() > data->limit_ticks) return false;
    if (data->normal_index < 0 || data->normal_index >= static_cast<int>(config.battle_pass_configs.size())) {
        return false;
    }
    if (wins < data->play_level) return false;
    return data->round_tutorial;
}

bool MyBattlePassHelper::Available() {
    return Available(StatisticsHelper::PlayWinNumber(), MySystemHelper::Now(), Data());
}

int MyBattlePassHelper::GetLevelCompleteReward() {
    const BattlePassData* data = Data();
    if (data == nullptr || data->normal_index == 0) return 1;
    return mx::Random::Range(3, 7);
}

BattlePassData* MyBattlePassHelper::Data() {
    auto& round = GameData::Get().battle_pass_data;
    return round ? &*round : nullptr;
}

void MyBattlePassHelper::UpdateBattlePass(HomeScene* home_scene) {
    Placeholder::WarnOnce("MyBattlePassHelper::UpdateBattlePass");
    // The hub's button answers with a line until the feature's screen exists.
    Placeholder::BindButton(
        home_scene ? home_scene->node() : nullptr,
        "main_canvas/root/home_pannel/default_layouts/title_layouts/right_layouts/btn_battle_pass",
        "MyBattlePassHelper::ViewBattlePass");
}

bool MyBattlePassHelper::OpenBattlePass() {
    Placeholder::WarnOnce("MyBattlePassHelper::OpenBattlePass");
    return false;
}

void MyBattlePassHelper::LevelCompleted(int reward_number) {
    if (reward_number < 1 || !Available()) return;
    // The points are kept at once; only the fly-in waits for the hub.
    Data()->next_reward_number += reward_number;
    Placeholder::AppendStack("MyBattlePassHelper::LevelCompleted");
}

void MyBattlePassHelper::RoundComplete() {
    Placeholder::WarnOnce("MyBattlePassHelper::RoundComplete");
}

void MyBattlePassHelper::ViewTutorialScene() {
    Placeholder::WarnOnce("MyBattlePassHelper::ViewTutorialScene");
}
