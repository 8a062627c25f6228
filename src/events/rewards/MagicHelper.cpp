/*
 * Loads the magic card table, keeps the current win streak and picks the card that streak earns.
 * Loading must come first, because an empty config makes Available false, and the streak changes
 * and the warning popup both depend on that test. A bad or absent table therefore turns the
 * feature off without further checks elsewhere. CreateMessage stands between a streak-ending
 * action and its execution, holding the action until the player confirms.
 */
#include "events/rewards/MagicHelper.hpp"

#include <memory>
#include <utility>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TableReader.hpp"
#include "engine/ui/Button.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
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
    // A first card at level 0 guarantees that GetMagicItemConfig finds a card for any streak of 0
    // or more.
    if (fault == nullptr && parsed.magic_item_configs.front().level != 0) fault = "no card for a streak of 0";
    if (fault == nullptr && reader.Row(1).Int(1) < 1) fault = "a player could hold no charge (max_number below 1)";
    if (fault != nullptr) {
        mx::log::Errorf("[Magic] table unreadable: {}; the magic stays closed", fault);
        return;
    }
    // Published only after every check has passed; on a fault, config stays empty and open_level
    // keeps its previous value.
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
        // Later matches overwrite earlier ones, so the table must be in rising order: with levels
        // 0, 1, 3 and a streak of 2, the card of level 1 is returned.
        if (item.level <= streak) chosen = &item;
    }
    return chosen;
}

BaseScene* MagicHelper::CreateMessage(const std::function<void()>& action) {
    const GameData& data = GameData::Get();
    if (!Available() || win_number <= 0 || !data.play_level_tutorial || !data.magic_data) {
        if (action) action();
        return nullptr;
    }
    // One warning at a time: a second tap while it opens asks nothing more.
    static mx::Weak<BaseScene> open;
    // Here null means the action was not run, unlike the null above. A popup already being
    // destroyed does not block a new one.
    if (BaseScene* shown = open.Get(); shown && !shown->IsPendingDestroy()) return nullptr;
    MySceneManager* manager = MySceneManager::GetDefault();
    BaseScene* scene =
        manager->Popup<BaseScene>(kMessageScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (!scene) {
        // Without the warning the player can't confirm: the streak and the deal stay.
        mx::log::Errorf("[Magic] {} cannot be opened; nothing is given up", kMessageScene);
        return nullptr;
    }
    open = scene;
    mx::Node* root = scene->node();
    mx::Weak<BaseScene> weak(scene);
    auto rebind = [root](std::string_view path, std::function<void()> click) {
        mx::Node* n = root->Find(path);
        mx::Button* b = n ? n->GetComponent<mx::Button>() : nullptr;
        if (!b) return;
        // Drops earlier listeners so that a tap runs only this click; a missing node or button is
        // skipped silently.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(click));
    };
    auto close = [weak] {
        if (BaseScene* s = weak.Get())
            MySceneManager::GetDefault()->Close(s, &SceneEffects::ScaleFadeOutEffect);
    };
    rebind("main_canvas/root/title_background/close_button", close);
    rebind("main_canvas/root/resume_button", close);
    // The popup stays: the action moves on to another screen. It runs once.
    auto once = std::make_shared<std::function<void()>>(action);
    rebind("main_canvas/root/confirm_button", [once] {
        // The shared holder is emptied before the call, so a second tap, even during the action,
        // finds nothing to run.
        if (auto a = std::exchange(*once, nullptr)) a();
    });
    return scene;
}
