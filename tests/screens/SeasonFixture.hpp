#pragma once
// A whole game run on 9 March 2024 at 10:00 for the season events' screens: a returning
// player seeded with the won deals and event records a test names, the hub reached, and
// the paths and waits the battle pass and the calendar tests share.

#include <gtest/gtest.h>

#include <string>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Label.hpp"
#include "events/season/BattlePassScene.hpp"
#include "events/season/ChallengesScene.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "services/MyRateHelper.hpp"
#include "support/GameRun.hpp"

class SeasonTest : public ::testing::Test {
protected:
    static inline const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
    static inline const std::string kPassButton =
        kHub + "home_pannel/default_layouts/title_layouts/right_layouts/btn_battle_pass";
    static inline const std::string kCalendarButton = kHub + "bottom_pannel/background/btn_challenge";
    static inline const std::string kPlay = kHub + "bottom_pannel/background/play_button";
    static inline const std::string kPass = "_Scene_Manager/default/battle_pass_scene(Clone)/main_canvas/root/";
    static inline const std::string kFirstItem = kPass + "scroll_view/viewport/content/battle_pass_item(Clone)/";
    static inline const std::string kCalendar = "_Scene_Manager/default/challenges_scene(Clone)/main_canvas/root/";
    static inline const std::string kDayView =
        "_Scene_Manager/default/challenges_view_scene(Clone)/main_canvas/root/";
    static inline const std::string kRewardsOk = "_Scene_Manager/default/booster_get_scene(Clone)/main_canvas/root/btn_ok";

    static mx::DateTime Now() { return mx::DateTime::FromCivil(2024, 3, 9, 10, 0); }

    // A player with `wins` won deals, 500 coins, the calendar's and the shell store's
    // tutorials done; `extra`
    // adds fields (",\n \"battle_pass_data\": {...}").
    static std::string Player(int wins, const std::string& extra = {}) {
        return R"({"play_install_ticks": 638700000000000000, "play_number": )" + std::to_string(wins) +
               R"(, "play_level_tutorial": true, "tutorial_level_completed_watch_video": true,
          "challenge_tutorial": true, "not_played_battle_pass": true, "player_level": 9,
          "shellstore_data": {"play_tutorial": true},
          "booster_configs": [{"booster": "booster_coins", "number": 500}],
          "polymeric_solitaire_results": [{"type": 0, "play_count": )" +
               std::to_string(wins) + R"(}, {"type": 1, "play_count": )" + std::to_string(wins) + "}]" + extra + "}";
    }
    // A running round of the battle pass, its tutorial done, ending in a week.
    static std::string Round(const std::string& fields = {}) {
        return R"(, "battle_pass_data": {"battle_pass_start": true, "round_tutorial": true,
          "limit_ticks": )" + std::to_string(Now().AddDays(7).Ticks()) + R"(, "play_level": 5)" + fields +
               R"(}, "string_battle_pass_config": "battle_pass_config_3")";
    }

    void StartWith(const std::string& record, mx::DateTime now = Now()) {
        run.Harness().SetWallClock(now);
        // These players have rated the game: the star dialog belongs to other tests.
        mx::PreferenceStore::Current()->SetString(MyRateHelper::kVersionKey, "1.0");
        mx::PreferenceStore::Current()->Save();
        run.Seed(record);
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        Seconds(2);
    }
    void Seconds(double s) { run.Harness().Seconds(s); }

    static mx::Node* At(const std::string& path) { return mx::Scene::Find(path); }
    static bool Shown(const std::string& path) {
        mx::Node* n = At(path);
        return n && n->ActiveInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        mx::Node* n = At(path);
        auto* l = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
        return l ? l->GetText() : "<none>";
    }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    static int Shells() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kShell); }
    static BattlePassData& Data() { return *GameData::Get().battle_pass_data; }

    template <class T>
    static T* Top() {
        MySceneManager* m = MySceneManager::GetDefault();
        return m ? dynamic_cast<T*>(m->GetTopScene()) : nullptr;
    }
    // The pass from its button, built and played: it takes taps.
    bool OpenPass() {
        if (!run.Tap(kPassButton)) return false;
        return run.Harness().RunUntil(
            [] {
                auto* pass = Top<BattlePassScene>();
                return pass && pass->Ready() && pass->GetGraphicRaycaster();
            },
            15, "the battle pass");
    }
    bool ClosePass() {
        if (!run.Tap(kPass + "BGRoot/button_close")) return false;
        Seconds(0.5);
        return Top<HomeScene>() != nullptr;
    }
    bool OpenCalendar() {
        if (!run.Tap(kCalendarButton)) return false;
        const bool open = run.Harness().RunUntil(
            [] {
                auto* calendar = Top<ChallengesScene>();
                return calendar && calendar->SceneState == BaseScene::_Opened && !calendar->Animating();
            },
            15, "the calendar");
        if (!open) {
            BaseScene* top = MySceneManager::GetDefault()->GetTopScene();
            ADD_FAILURE() << "on top: " << (top ? top->node()->name : "nothing") << ", state "
                          << (top ? top->SceneState : "");
        }
        return open;
    }
    // Frames until the hub is on top, still and takes touches, the queue run out (and its
    // bars have slid in: a button that moves between press and release takes no click).
    bool Settle(double bound = 20) {
        const bool settled = run.Harness().RunUntil(
            [] {
                HomeScene* hub = Top<HomeScene>();
                return hub && hub->GetGraphicRaycaster() && MyStackHelper::stack_strings.empty() &&
                       MyStackHelper::queued_stacks.empty();
            },
            bound, "a settled hub");
        if (!settled) {
            BaseScene* top = MySceneManager::GetDefault()->GetTopScene();
            std::string queued;
            for (const auto& q : MyStackHelper::queued_stacks) queued += " " + q.name;
            ADD_FAILURE() << "on top " << (top ? top->node()->name : "nothing") << ", holds "
                          << MyStackHelper::stack_strings.size() << ", queued" << queued;
        }
        Seconds(1);
        return settled;
    }

    GameRun run;
};
