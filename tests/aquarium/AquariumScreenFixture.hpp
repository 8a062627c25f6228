#pragma once
// A returning player on the hub over the live Coral Reef, for the aquarium's screens:
// the record is the hub script's returning player with a level, experience and reef
// fish of the test's choice; taps go through the real raycast.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/GameData.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/BaseScene.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/HomeScene.hpp"
#include "support/GameRun.hpp"

class AquariumScreenTest : public ::testing::Test {
public:
    static constexpr std::string_view kDefault = "_Scene_Manager/default/";
    static constexpr std::string_view kAquariumButton =
        "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/aquarium_button";
    static constexpr std::string_view kBookButton =
        "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/fish_button";

    // The returning player at 0-based `level`, with `fishes` (a JSON list of FishData) in
    // the Coral Reef, its book last animated to `view`, and the rest of the record merged
    // over it.
    static std::string Record(int level, const std::string& fishes = "[]", const std::string& more = "{}",
                              int view = 0) {
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(GameRun::ReturningPlayer());
        record["player_level"] = level;
        record["play_string_aquarium"] = "aquarium_001";
        record["aquarium_datas"] = nlohmann::ordered_json::array(
            {{{"string_aquarium", "aquarium_001"}, {"string_fishes", nlohmann::ordered_json::parse(fishes)},
              {"collect_count_view", view}}});
        record.merge_patch(nlohmann::ordered_json::parse(more));
        return record.dump();
    }
    // `n` reef fish (ids 1..n), one copy each, all in the tank.
    static std::string Owned(int n, int swimming = -1) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 1; i <= n; ++i)
            list.push_back({{"string_fish", std::to_string(i)}, {"fish_number", 1},
                            {"fish_number_aquarium", swimming < 0 || i <= swimming ? 1 : 0}});
        return list.dump();
    }

protected:
    void StartOnHub(const std::string& record) {
        run.Seed(record);
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(2);  // the entrance and the arrival's own steps
        ASSERT_EQ(Top(), run.Hub());
    }
    static BaseScene* Top() { return MySceneManager::GetDefault()->GetTopScene(); }
    template <class T>
    static T* TopAs() {
        return dynamic_cast<T*>(Top());
    }
    static mx::Node* At(std::string_view path) { return mx::Scene::Find(path); }
    static std::string Path(std::string_view scene, std::string_view below) {
        return std::string(kDefault) + std::string(scene) + "(Clone)/main_canvas/root/" + std::string(below);
    }
    static bool Shown(std::string_view path) {
        mx::Node* n = At(path);
        return n && n->ActiveInHierarchy();
    }
    static std::string TextAt(std::string_view path) {
        mx::Node* n = At(path);
        mx::Label* l = n ? n->GetComponent<mx::Label>() : nullptr;
        if (!l && n) l = n->GetComponentInChildren<mx::Label>(true);
        return l ? l->GetText() : "<no label>";
    }
    static mx::Image* ImageAt(mx::Node* n) { return n ? n->GetComponent<mx::Image>() : nullptr; }
    // The text of the toast up now, "" for none.
    static std::string ToastText() {
        for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i) {
            mx::Node* root = mx::Scene::GetRoot(i);
            mx::Node* toast = root && root->name == "UIEffect" ? root->Find("toast_message_ui(Clone)") : nullptr;
            if (!toast || toast->IsPendingDestroy()) continue;
            mx::Label* l = toast->GetComponentInChildren<mx::Label>(true);
            return l ? l->GetText() : "";
        }
        return "";
    }

    GameRun run;
};
