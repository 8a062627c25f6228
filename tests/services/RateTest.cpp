// The rating prompt: when it asks, what each answer stores and sends, and the star dialog
// and feedback form as the player uses them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServicesFixture.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/UIRateStar.hpp"
#include "platform/ScriptedUrls.hpp"
#include "services/RateFeedbackScene.hpp"
#include "services/RateScene.hpp"
#include "support/UiTap.hpp"

namespace {

const std::string kDialog = "_Scene_Manager/default/rate_scene(Clone)/main_canvas/root/";
const std::string kForm = "_Scene_Manager/default/rate_feedback_scene(Clone)/main_canvas/root/";

class RateTest : public ServicesTest {
protected:
    // The lambda keeps its own copy of the table, as the source outlives the argument. It answers
    // for kTable alone and gives nullopt for other names. ResetStatics puts an empty source back,
    // so the table does not reach the next test.
    void UseThresholds(const std::string& table) {
        TableAsset::SetSourceForTests([table](std::string_view name) -> std::optional<std::string> {
            if (name == MyRateHelper::kTable) return table;
            return std::nullopt;
        });
    }
    static mx::PreferenceStore& Prefs() { return *mx::PreferenceStore::Current(); }
    static BaseScene* Top() { return MySceneManager::GetDefault()->GetTopScene(); }
    static mx::Node* At(const std::string& path) { return mx::Scene::Find(path); }
    // A missing node counts as not shown, so a false result does not tell whether the node is
    // hidden or gone.
    static bool Shown(const std::string& path) {
        const mx::Node* n = At(path);
        return n && n->ActiveInHierarchy();
    }
    // Looks for the button on the node itself and reads its flag only, so a hidden button can
    // still count as enabled.
    static bool Enabled(const std::string& path) {
        const mx::Node* n = At(path);
        const auto* b = n ? n->GetComponent<mx::Button>() : nullptr;
        return b && b->interactable;
    }
    static std::string TextOf(const std::string& path) {
        const mx::Node* n = At(path);
        const auto* l = n ? n->GetComponentInChildren<mx::Label>() : nullptr;
        return l ? l->GetText() : "<none>";
    }
    // Star n is lit when the "light" child of play_lights/n is active in the hierarchy, so a
    // hidden dialog has no lit stars.
    static std::vector<int> Lit() {
        std::vector<int> lit;
        for (int i = 1; i <= 5; ++i)
            if (Shown(kDialog + "play_lights/" + std::to_string(i) + "/light")) lit.push_back(i);
        return lit;
    }
    // Reads the file afresh on every call. A file that does not exist gives an empty list, because
    // getline fails at once on a stream that did not open. One row per line holds since JSON
    // escapes the newlines inside a text.
    std::vector<std::string> KeptRows() const {
        std::ifstream in(harness->DataDir() / MyRateHelper::kRowsFile);
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        return rows;
    }
    // The star dialog as the prompt opens it, past its animation.
    RateScene* Prompt() {
        // Three wins reach the first threshold of "1,3", so a test sets that table and loads the
        // shipped content before calling this.
        SetWins(3);
        EXPECT_TRUE(MyRateHelper::RateApplication());
        // The opening animation is over after 5.35 seconds in the star dialog's own test, so six
        // seconds leave the stars ready for taps.
        harness->Seconds(6);
        // Null when another scene, or none, is on top; callers assert on it before they tap.
        return dynamic_cast<RateScene*>(Top());
    }
    bool Tap(const std::string& path) {
        const bool ok = TapNode(*harness, path);
        // The tap's effects on labels and buttons are read right after this call, so two frames
        // run first.
        harness->Frames(2);
        return ok;
    }
};

}  // namespace

TEST_F(RateTest, ThresholdsAreTheSecondCellOfEveryLine) {
    // Blank lines are skipped and cells trimmed, so " x , 20 \r" gives 20. "bad" adds no entry,
    // while "4,abc" does add one, with the value 0. Cells after the second are ignored.
    EXPECT_EQ(MyRateHelper::ParseThresholds("1,3\n2,8\n\n x , 20 \r\nbad\n4,abc\n5,100,extra"),
              (std::vector<int>{3, 8, 20, 0, 100}));
    // Lines are counted from 1 with the blank one included, which makes "bad" the fifth.
    EXPECT_TRUE(AppHarness::LogContains("line 5 has no second cell"));
    // No table: no prompt, whatever the wins.
    SetWins(1000);
    EXPECT_FALSE(MyRateHelper::RateApplication());
    EXPECT_TRUE(AppHarness::LogContains("no rate_config.csv"));
}

TEST_F(RateTest, ThePromptComesOncePerThresholdAndNeverAfterFiveStars) {
    LoadShippedContent();
    UseThresholds("1,5\n2,20\n3,50\n");
    // The steps build on each other, since the stored index carries over. It points at the next
    // threshold to reach: 4 wins are below 5, 5 wins open the prompt and move the index to 1, and
    // then 6 and 19 are below 20. After 50 wins the index is 3, past the last line, so even 500
    // wins open nothing.
    const struct {
        int wins;
        bool opens;
        int index_after;
    } steps[] = {{4, false, 0}, {5, true, 1}, {6, false, 1}, {19, false, 1},
                 {20, true, 2}, {50, true, 3}, {500, false, 3}};
    for (const auto& step : steps) {
        SetWins(step.wins);
        EXPECT_EQ(MyRateHelper::RateApplication(), step.opens) << step.wins;
        // Checked before the dialog is closed: the index moves when the prompt opens, so declining
        // does not bring the same threshold back.
        EXPECT_EQ(Prefs().GetInt(MyRateHelper::kNumberKey), step.index_after) << step.wins;
        if (step.opens) {
            ASSERT_NE(dynamic_cast<RateScene*>(Top()), nullptr);
            MySceneManager::GetDefault()->Close(Top());  // declined
            harness->Frames(2);
        }
    }
    // Given five stars once, never again, also after an update.
    Prefs().SetInt(MyRateHelper::kNumberKey, 0);
    Prefs().SetString(MyRateHelper::kVersionKey, "0.9");
    SetWins(500);
    EXPECT_FALSE(MyRateHelper::RateApplication());
}

TEST_F(RateTest, WithoutItsStarsTheDialogDoesNotOpenAndThePromptWaits) {
    UseThresholds("1,1\n");
    SetWins(3);
    // The shipped content is not loaded here, so the threshold of 1 is met but there is no
    // template to open.
    EXPECT_FALSE(MyRateHelper::RateApplication());
    EXPECT_TRUE(AppHarness::LogContains("no rate_scene.prefab template"));
    // This template loads but has no root below main_canvas, so the failure comes one step later,
    // at the search for the stars.
    Ship("rate_scene.prefab", R"({"name": "rate_scene", "children": [{"name": "main_canvas"}]})");
    EXPECT_FALSE(MyRateHelper::RateApplication());
    EXPECT_TRUE(AppHarness::LogContains("has no star row at main_canvas/root/play_lights"));
    // The index stays at 0 after both failures, so the threshold is not used up and the prompt can
    // still come once the dialog opens. No half-built scene stays in the manager either.
    EXPECT_EQ(Prefs().GetInt(MyRateHelper::kNumberKey), 0);
    EXPECT_EQ(MySceneManager::GetDefault()->SceneCount(), 0);
}

TEST_F(RateTest, RatingRowsAreValidJsonWhateverTheText) {
    // Each text is paired with what a parser must read back. In the third case the bytes FF and FE
    // are not valid UTF-8, and each becomes one U+FFFD, which is EF BF BD in UTF-8.
    const struct {
        std::string text;
        std::string custom;
    } cases[] = {
        {"He said \"hi\"", "He said \"hi\""},
        {"back\\slash\nnew line\t", "back\\slash\nnew line\t"},
        {"bad \xff\xfe bytes", "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes"},
        {"你好", "你好"},
    };
    GameData::Get().player_id = "player-7";
    for (const auto& c : cases) {
        const std::string row = MyRateHelper::RateRow(4, {1, 3}, c.text);
        // With exceptions turned off, a bad row gives a discarded value, so the assertion can
        // print the row instead of the test ending in a throw.
        const auto doc = nlohmann::ordered_json::parse(row, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << row;
        EXPECT_EQ(doc["Custom"], c.custom);
        // None of the texts holds a colon followed by a space, so a match could only come from the
        // row's own formatting.
        EXPECT_EQ(row.find(": "), std::string::npos) << "written without spaces";
    }
    // Compared as text, which also fixes the order of the keys and shows that no options are
    // written as an empty string, not as an empty array.
    EXPECT_EQ(MyRateHelper::RateRow(5, {}, ""),
              R"({"PartitionKey":"Marivex-3d_GooglePlay_1.0","RowKey":"player-7","Star":5,"Options":"","Custom":""})");

    // No server to take it: kept as a line in the data folder, not sent again.
    MyRateHelper::RateReport(2, {}, "He said \"hi\"");
    MyRateHelper::RateReport(3, {}, "more");
    // The second report is added after the first and does not replace it.
    ASSERT_EQ(KeptRows().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(KeptRows()[0])["Custom"], "He said \"hi\"");
}

TEST_F(RateTest, TheStarDialogWaitsForAStarAndFourStarsLeadToTheForm) {
    LoadShippedContent();
    UseThresholds("1,3\n");
    SetWins(3);
    ASSERT_TRUE(MyRateHelper::RateApplication());
    auto* dialog = dynamic_cast<RateScene*>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(kDialog + "title"), "Enjoying Marivex?");
    // Until a star is chosen the button is disabled and shows default_label in place of label.
    EXPECT_FALSE(Enabled(kDialog + "rate_button"));
    EXPECT_TRUE(Shown(kDialog + "rate_button/default_label"));
    EXPECT_FALSE(Shown(kDialog + "rate_button/label"));
    // The stars light up in turn with touches off, then go out and the fifth wiggles.
    harness->Seconds(1.35);
    // The waits add up: at 1.35 seconds four stars are lit and the fifth is not yet, at 3.55 all
    // are out, at 3.85 the fifth is turned, and at 5.35 it is straight again and touches are back.
    // A change to the animation's timing has to keep these points inside their phases.
    EXPECT_EQ(Lit(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(dialog->GetGraphicRaycaster());
    harness->Seconds(2.2);
    EXPECT_TRUE(Lit().empty());
    harness->Seconds(0.3);
    EXPECT_NE(At(kDialog + "play_lights/5")->rotation_z, 0);
    harness->Seconds(1.5);
    EXPECT_TRUE(dialog->GetGraphicRaycaster());
    EXPECT_EQ(At(kDialog + "play_lights/5")->rotation_z, 0);

    ASSERT_TRUE(Tap(kDialog + "play_lights/4"));
    EXPECT_EQ(Lit(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(Enabled(kDialog + "rate_button"));
    EXPECT_EQ(TextOf(kDialog + "rate_button/label"), "Rate");
    harness->Seconds(0.3);
    auto face = At(kDialog + "expression")->GetComponent<mx::Image>()->GetSprite();
    EXPECT_EQ(face, RateScene::LoadExpression(4));
    ASSERT_TRUE(Tap(kDialog + "play_lights/2"));  // changed before Rate: two stars count
    // The later tap replaces the earlier choice, so the form opens for two stars and shows the
    // face for two, not the one for four.
    EXPECT_EQ(dialog->ChosenStars(), 2);
    ASSERT_TRUE(Tap(kDialog + "rate_button"));
    harness->Seconds(0.6);
    ASSERT_NE(dynamic_cast<RateFeedbackScene*>(Top()), nullptr);
    EXPECT_FALSE(Shown(kDialog + "title"));
    EXPECT_EQ(At(kForm + "expression")->GetComponent<mx::Image>()->GetSprite(), RateScene::LoadExpression(2));
    EXPECT_TRUE(KeptRows().empty()) << "nothing is sent before the form is";
}

TEST_F(RateTest, TheFormSendsOneRowAndItsCloseBringsTheStarsBack) {
    LoadShippedContent();
    UseThresholds("1,3\n");
    ASSERT_NE(Prompt(), nullptr);
    ASSERT_TRUE(Tap(kDialog + "play_lights/3"));
    ASSERT_TRUE(Tap(kDialog + "rate_button"));
    harness->Seconds(0.6);
    // With no text the submit button is disabled and its default_label asks for some words.
    EXPECT_EQ(TextOf(kForm + "submit_button/default_label"), "Write a few words first");
    EXPECT_FALSE(Enabled(kForm + "submit_button"));
    EXPECT_EQ(TextOf(kForm + "InputField/placeholder"), "Write your feedback here");

    // "Not now": back to the stars, unlit and without the animation.
    ASSERT_TRUE(Tap(kForm + "close_button"));
    harness->Seconds(0.6);
    auto* again = dynamic_cast<RateScene*>(Top());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Lit().empty());
    // Touches are on after only 0.6 seconds, while a first opening needs several seconds of
    // animation before that.
    EXPECT_TRUE(again->GetGraphicRaycaster());
    EXPECT_FALSE(Enabled(kDialog + "rate_button"));

    // The earlier choice was dropped on the way back, so a star has to be tapped again before Rate
    // can be used.
    ASSERT_TRUE(Tap(kDialog + "play_lights/3"));
    ASSERT_TRUE(Tap(kDialog + "rate_button"));
    harness->Seconds(0.6);
    ASSERT_TRUE(Tap(kForm + "InputField"));
    harness->Input().TypeText("More fish");
    harness->Frames(2);
    EXPECT_TRUE(Enabled(kForm + "submit_button"));
    // Nine presses, one for each character of "More fish", space included.
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Input().PressBackspace();
    harness->Frames(2);
    EXPECT_FALSE(Enabled(kForm + "submit_button")) << "empty again";
    harness->Input().TypeText("He said \"hi\"");
    harness->Frames(2);
    // Two quick taps: the first takes the button away.
    mx::Vec2 at;
    // The position is taken once, before the first tap, so that both taps land on the same point
    // even when the button is gone by the second.
    ASSERT_TRUE(NodeScreenCenter(kForm + "submit_button", at));
    TapAt(*harness, at);
    TapAt(*harness, at);
    harness->Seconds(1);
    ASSERT_EQ(KeptRows().size(), 1u);
    const auto row = nlohmann::json::parse(KeptRows()[0]);
    EXPECT_EQ(row["Star"], 3);
    EXPECT_EQ(row["Custom"], "He said \"hi\"");
    EXPECT_EQ(MySceneManager::GetDefault()->SceneCount(), 0);
    EXPECT_TRUE(Prefs().GetString(MyRateHelper::kVersionKey).empty()) << "below five stars the prompt returns";
}

TEST_F(RateTest, FiveStarsOpenTheStorePageOnceAndEndThePrompt) {
    LoadShippedContent();
    // ResetStatics does not touch string_configs, so the test clears it again on its last line.
    PlatformHelper::string_configs = {{{"store_url", "https://store.example/marivex"}}};
    UseThresholds("1,3\n");
    ASSERT_NE(Prompt(), nullptr);
    ASSERT_TRUE(Tap(kDialog + "play_lights/5"));
    mx::Vec2 at;
    ASSERT_TRUE(NodeScreenCenter(kDialog + "rate_button", at));
    // Both taps fall before the step has finished; one opened address and one kept row below show
    // that the second tap started nothing.
    TapAt(*harness, at);
    TapAt(*harness, at);
    EXPECT_TRUE(Shown("_Scene_Manager/front/waiting_scene(Clone)"));
    harness->Seconds(1.2);
    EXPECT_EQ(services.urls->Opened(), std::vector<std::string>{"https://store.example/marivex"});
    EXPECT_FALSE(Shown("_Scene_Manager/front/waiting_scene(Clone)"));
    harness->Seconds(0.6);
    EXPECT_EQ(MySceneManager::GetDefault()->SceneCount(), 0);
    EXPECT_EQ(Prefs().GetString(MyRateHelper::kVersionKey), "1.0");
    ASSERT_EQ(KeptRows().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(KeptRows()[0])["Star"], 5);
    SetWins(100);
    EXPECT_FALSE(MyRateHelper::RateApplication());
    PlatformHelper::string_configs.reset();
}

TEST_F(RateTest, AFiveStarStepCutShortStillEndsOnce) {
    LoadShippedContent();
    UseThresholds("1,3\n");
    ASSERT_NE(Prompt(), nullptr);
    ASSERT_TRUE(Tap(kDialog + "play_lights/5"));
    ASSERT_TRUE(Tap(kDialog + "rate_button"));
    ASSERT_TRUE(Shown("_Scene_Manager/front/waiting_scene(Clone)"));
    // The waiting scene is up and the step still pending when the dialog goes. The result must be
    // stored all the same: the version, one row, and no waiting scene left in front.
    MySceneManager::GetDefault()->Clear({});  // a navigation takes the dialog mid-step
    harness->Seconds(1);
    EXPECT_TRUE(AppHarness::LogContains("the five-star step was cut short"));
    EXPECT_FALSE(Shown("_Scene_Manager/front/waiting_scene(Clone)"));
    EXPECT_EQ(Prefs().GetString(MyRateHelper::kVersionKey), "1.0");
    EXPECT_EQ(KeptRows().size(), 1u);
    // Longer than the step takes when nothing interrupts it, so a second ending would have added
    // its row by now.
    harness->Seconds(2);
    EXPECT_EQ(KeptRows().size(), 1u);
}
