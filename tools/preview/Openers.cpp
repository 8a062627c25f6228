#include "Openers.hpp"

#include <functional>
#include <map>

#include "app/GameData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Node.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "framework/MySceneManager.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "events/TableAsset.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/LanguageScene.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MyExperienceHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SettingMessage.hpp"
#include "screens/SettingScene.hpp"
#include "screens/StatisticsHelper.hpp"
#include "screens/StatisticsScene.hpp"
#include "screens/TutorialHelper.hpp"

namespace preview {
namespace {

// Two draw-one wins, a draw-three win and a few more starts, on the game clock's dates.
void SampleStatistics() {
    GameData& data = GameData::Get();
    data.normal_play_count = 5;
    data.three_play_count = 2;
    data.play_number = 7;
    const std::int64_t day = 864'000'000'000LL;
    const std::int64_t base = 638'400'000'000'000'000LL;
    const SolitaireResult wins[] = {{base, false, true, 96, 214, 6850},
                                    {base + 3 * day, false, true, 88, 3725, 7420},
                                    {base + 9 * day, true, true, 121, 402, 5120}};
    for (const SolitaireResult& r : wins) StatisticsHelper::LevelCompleted(r);
}

// A won deal that pays every reward, as the win screen shows it (the video offered).
void OpenWinScreen() {
    SolitaireStart start;
    start.coin = 10;
    start.exp = 20;
    start.battle_pass_reward_number = 4;
    start.puzzle_reward_number = 1;
    start.lucky_card_number = 1;
    start.save_fish_number = 1;
    const SolitaireResult result{0, false, true, 118, 3725, 7420};
    auto* win = MySceneManager::GetDefault()->Navigation<LevelCompletedScene>(LevelCompletedScene::kTemplate,
                                                                            &SceneEffects::ScaleFadeInEffect);
    if (!win) return;
    GameData::Get().tutorial_level_completed_watch_video = true;
    win->StartLevelCompleted(start, result, nullptr);
    if (mx::Node* video = win->node()->Find(LevelCompletedScene::kVideoPath)) video->SetActive(true);
}

// The level track and bands as start-up reads them, the player at player_level.
void LevelTrack(int player_level, int total_experience) {
    MyAquariumHelper::LoadTables();
    MyDecorationsHelper::LoadTables();
    if (auto rows = TableAsset::Text(LevelRewardHelper::kRewardsTable))
        LevelRewardHelper::AppendRows(LevelRewardHelper::ParseRows(*rows));
    if (auto bands = TableAsset::Text(MyExperienceHelper::kBandsTable))
        MyExperienceHelper::level_experience_configs = MyExperienceHelper::ParseBands(*bands);
    GameData::Get().player_level = player_level;
    GameData::Get().total_experience = total_experience;
}

void OpenLevelUp(int player_level) {
    LevelTrack(player_level, 0);
    auto* screen = MySceneManager::GetDefault()->Popup<LevelUpgradeScene>(
        MyExperienceHelper::kLevelUpgradeScene, &SceneEffects::ScaleFadeInEffect, {}, {}, 0.8f);
    if (screen) screen->StartAutomatic(LevelRewardHelper::GetLevelRewardConfigs(player_level + 1, 1), false);
}

// A node of the top screen of the default layer.
mx::Node* TopNode(std::string_view path) {
    BaseScene* top = MySceneManager::GetDefault()->GetTopScene();
    return top ? top->node()->Find(path) : nullptr;
}

mx::Node* SettingsNode(std::string_view path) {
    SettingScene* settings = SettingScene::OpenSetting(nullptr, {});
    return settings ? settings->node()->Find(path) : nullptr;
}

const std::map<std::string, std::function<void()>, std::less<>>& Openers() {
    static const std::map<std::string, std::function<void()>, std::less<>> openers{
        {"settings", [] { SettingScene::OpenSetting(nullptr, {}); }},
        {"statistics",
         [] {
             SampleStatistics();
             StatisticsScene::OpenStatistics({});
         }},
        {"statistics-empty", [] { StatisticsScene::OpenStatistics({}); }},
        {"languages", [] { LanguageScene::OpenLanguage({}); }},
        {"rewards",
         [] {
             MyDirtyHelper::CollectBoosters({{"booster_coins", 100}, {"booster_shell", 5}}, nullptr);
         }},
        {"rewards-fish",
         [] {
             MyAquariumHelper::LoadTables();
             MyDirtyHelper::CollectBoosters({{"booster_coins", 100}}, {"1"}, nullptr);
         }},
        {"multiply",
         [] {
             MyDirtyHelper::CollectBoostersByMultiple({{"booster_coins", 0}, {"booster_shell", 5}}, 3,
                                                      nullptr, false);
         }},
        {"multiply-box",
         [] {
             MyDirtyHelper::CollectBoostersByMultiple({{"booster_coins", 200}}, 2, nullptr, true);
         }},
        {"help", [] { MyDirtyHelper::ViewTutorialScene(true, nullptr); }},
        {"win", [] { OpenWinScreen(); }},
        // The level-up to level 4, which opens its chest; and to level 2, which pays coins.
        {"level-up", [] { OpenLevelUp(3); }},
        {"level-up-coins", [] { OpenLevelUp(1); }},
        {"level-view",
         [] {
             LevelTrack(2, 30);
             MyExperienceHelper::LevelUpgradeByManual();
         }},
        {"level-soon",
         [] {
             LevelTrack(30, 0);
             MyExperienceHelper::LevelUpgradeByManual();
         }},
        {"draw-mode",
         [] {
             SettingScene::OpenSetting(nullptr, {});
             SettingMessage::Ask("message_box_scene.prefab", "start_new_game_title", "start_new_game_message",
                                 "btn_new_deal", "btn_resume", nullptr);
         }},
        {"tutorial",
         [] {
             SettingsNode("");
             // Once the screen has settled: a tutorial points at where its button stands.
             mx::Tweens::DelayedCall(0.6f, [] {
                 mx::Node* target = TopNode("main_canvas/root/Buttom_Btns/BtnStatisics");
                 if (!target) return;
                 TutorialInfo info;
                 info.tutorial_button = target->GetComponent<mx::Button>();
                 info.string_message_label = "Your wins and best times are kept here.";
                 info.dialog_position = {0, -120, 0};
                 info.tutorial_arrow_position = {0, 190, 0};
                 info.tutorial_arrow_angle = 180;
                 TutorialHelper::StartButtonTutorial(std::move(info));
             });
         }},
        {"tutorial-circle",
         [] {
             SettingsNode("");
             mx::Tweens::DelayedCall(0.6f, [] {
                 mx::Node* target = TopNode("main_canvas/root/title_background/close_button");
                 if (!target) return;
                 TutorialInfo info;
                 info.tutorial_button = target->GetComponent<mx::Button>();
                 info.string_tutorial_prefab = std::string(TutorialHelper::kCircleMask);
                 info.tutorial_arrow_position = {-90, -200, 0};
                 info.tutorial_arrow_angle = 30;
                 TutorialHelper::StartButtonTutorial(std::move(info));
             });
         }},
        {"tip",
         [] {
             if (mx::Node* anchor = SettingsNode("main_canvas/root/Buttom_Btns/BtnExit"))
                 MyDirtyHelper::CreateMessageByX(anchor, "Your progress is kept when you leave.", {},
                                                 "message_left_background_label.prefab",
                                                 "message_center_background_label.prefab",
                                                 "message_right_background_label.prefab");
         }},
        {"give-up",
         [] {
             MyDirtyHelper::ShowGiveup({{"level_reward_puzzle", "x2"}, {"level_reward_battle_pass", "x3"}},
                                       nullptr);
         }},
    };
    return openers;
}

}  // namespace

bool Open(std::string_view name) {
    auto it = Openers().find(name);
    if (it == Openers().end()) return false;
    it->second();
    return true;
}

std::vector<std::string> OpenerNames() {
    std::vector<std::string> names;
    for (const auto& [name, open] : Openers()) names.push_back(name);
    return names;
}

}  // namespace preview
