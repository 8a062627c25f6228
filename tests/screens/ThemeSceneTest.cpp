// The theme screen end to end: a returning player with 600 coins on a fresh folder, the
// content server set; the download pass, the fronts tab, a choice disarming the close
// button, buying an animation, and the won deal flying along it.

#include <gtest/gtest.h>

#include <fstream>

#include "app/GameData.hpp"
#include "board/view/NormalPoker.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/FileHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/http/HttpClient.hpp"
#include "engine/ui/Button.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/ThemeScene.hpp"
#include "support/ContentTestServer.hpp"
#include "support/GameRun.hpp"

namespace {

namespace fs = std::filesystem;

// The paths below are joined from this one while the file's constants are set up, which happens
// from top to bottom, so kHub has to stay above kTitle.
const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
const std::string kTitle = kHub + "home_pannel/default_layouts/title_layouts/";
const std::string kTheme = "_Scene_Manager/default/theme_scene(Clone)/";
const fs::path kContent = fs::path(MX_DATA_DIR) / ".." / "content";

// Swaps the first "1250" in the returning player's record for "600", four characters for three.
// The record must contain that text: with no match, find gives npos and replace throws
// std::out_of_range.
std::string PlayerWith600Coins() {
    std::string record = GameRun::ReturningPlayer();
    record.replace(record.find("1250"), 4, "600");
    return record;
}

// Runs the whole game against a local content server. SetUp takes the player as far as the hub;
// each test then waits for the download pass, opens the theme screen and works on its items,
// checking both the nodes on screen and GameData.
class ThemeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here ends SetUp and gtest skips the test body, but TearDown still runs, so
        // Stop is also called after a failed Start.
        ASSERT_TRUE(server.Start());
        server.ServeFolder(kContent);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Start brings up the game that is to find the server's address in it.
        std::ofstream(run.Harness().DataDir() / "server_config.json")
            << R"({"DownloadServerPath": ")" << server.CdnUrl() << "\"}";
        // The record has to be in place before Start, or the game would come up without the 600
        // coins the purchase test counts from.
        run.Seed(PlayerWith600Coins());
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
    }
    void TearDown() override { server.Stop(); }

    // Recognises the end of the pass by its log line, so a change to that text makes this wait run
    // out after 60 seconds. On a timeout the ASSERT leaves only this helper: the test is marked
    // failed, but its next line still runs.
    void WaitForPass() {
        ASSERT_TRUE(run.Harness().RunUntil(
            [&] {
                mx::HttpClient::Instance().Wait(1);
                return AppHarness::LogContains("======所有资源 下载成功======");
            },
            60, "the download pass"));
    }
    // Gives null when the button can't be tapped or no theme screen is found afterwards, so
    // callers check the result before using it.
    ThemeScene* Open() {
        if (!run.Tap(kTitle + "btn_theme_skin")) return nullptr;
        run.Harness().Seconds(1.5);  // the list pops in
        return mx::Scene::FindObjectOfType<ThemeScene>();
    }
    // Lists the items in the order of the content node's children, which lets tests check the
    // sorting by index. Children without a ThemeItemUI are passed over, and a missing content node
    // gives an empty list. The pointers still belong to the nodes.
    static std::vector<ThemeItemUI*> Items(ThemeScene* scene, std::string_view view) {
        std::vector<ThemeItemUI*> out;
        mx::Node* content = scene->node()->Find(std::string(view) + "/viewport/content");
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i)
            if (auto* item = content->GetChild(i)->GetComponent<ThemeItemUI>()) out.push_back(item);
        return out;
    }
    // Gives null for an id that isn't in the view. TapItem uses its argument unchecked, so ids
    // passed straight on to it must be listed.
    static ThemeItemUI* Item(ThemeScene* scene, std::string_view view, const std::string& id) {
        for (ThemeItemUI* item : Items(scene, view))
            if (item->Identifier() == id) return item;
        return nullptr;
    }
    // Fires the click handler directly, so the item's place in the scrolled list and anything
    // lying over it play no part, unlike a tap on the screen.
    static void TapItem(ThemeItemUI* item) { item->node()->GetComponent<mx::Button>()->onClick.Invoke(); }

    // Members are destroyed in reverse order, so the game goes before the server object; TearDown
    // has already stopped the server by then.
    ContentTestServer server;
    GameRun run;
};

TEST_F(ThemeSceneTest, TheFrontsTabShowsOwnedAndLockedFrontsAndAChoiceDisarmsCloseForTwoSeconds) {
    WaitForPass();
    for (const char* name : {"poker_fronts_015.assetbundle", "poker_fronts_016.assetbundle",
                             "poker_fronts_017.assetbundle", "poker_backgrounds_002.assetbundle",
                             "play_animations_heart.assetbundle", "play_animations_fish.assetbundle"}) {
        const fs::path folder = run.Harness().DataDir();
        bool found = false;
        // The search goes through every subfolder, because the test only cares that a marker named
        // after the bundle exists, for example poker_fronts_015.assetbundle.txt, and not where it
        // lies.
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (e.path().filename() == std::string(name) + ".txt") found = true;
            // Checked for each file met, not just those of the named bundle, so a single temporary
            // file left anywhere in the data folder fails the test.
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();
        }
        EXPECT_TRUE(found) << name;
    }
    ThemeScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->current_page_index, 2);  // fronts first
    const auto items = Items(scene, ThemeScene::kFrontView);
    ASSERT_EQ(items.size(), 6u);
    for (ThemeItemUI* item : items) {
        const std::string id = item->Identifier();
        const bool owned = id == "12" || id == "13" || id == "14";
        // The lock must show exactly when the front is not owned: 12, 13 and 14 have none, and the
        // other three of the six items do.
        EXPECT_EQ(item->node()->Find("lock")->ActiveSelf(), !owned) << id;
        EXPECT_GT(item->node()->Find("poker_front")->ChildCount(), 0u) << "thumbnail of " << id;
    }
    EXPECT_EQ(items[0]->Identifier(), "12");  // owned first
    EXPECT_TRUE(scene->CloseArmed());  // the first front shown does not disarm

    TapItem(Item(scene, ThemeScene::kFrontView, "13"));
    EXPECT_EQ(GameData::Get().select_poker_front, "13");
    EXPECT_FALSE(scene->CloseArmed());
    run.Harness().Seconds(1);
    TapItem(Item(scene, ThemeScene::kFrontView, "14"));  // a second change: one re-arm, 2 s after it
    // With the first choice at 0 s and the second at 1 s, this wait ends at 2.5 s. A timer left
    // running from the first choice would have armed the button at 2 s and failed the next check;
    // the wait after it ends at 3.1 s, past the 3 s the second choice asks for.
    run.Harness().Seconds(1.5);
    EXPECT_FALSE(scene->CloseArmed());
    run.Harness().Seconds(0.6);
    EXPECT_TRUE(scene->CloseArmed());
    TapItem(Item(scene, ThemeScene::kFrontView, "15"));  // locked: a toast, nothing chosen
    EXPECT_EQ(GameData::Get().select_poker_front, "14");
    run.Harness().Seconds(0.6);  // the locked tap holds input for 0.5 s
    ASSERT_TRUE(run.Tap(kTheme + "main_canvas/root/title_background/close_button"));
    run.Harness().Seconds(1);
    EXPECT_EQ(mx::Scene::FindObjectOfType<ThemeScene>(), nullptr);
}

TEST_F(ThemeSceneTest, BuyingAnAnimationSpendsCoinsIsKeptAcrossARestartAndFliesTheNextWin) {
    WaitForPass();
    ThemeScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(run.Tap(kTheme + std::string(ThemeScene::kAnimationTab)));
    run.Harness().Seconds(1.5);
    ASSERT_EQ(scene->current_page_index, 3);
    // These pointers are read again after the purchase, so the test also relies on the list
    // keeping its item objects and their order when something is bought.
    const auto items = Items(scene, ThemeScene::kAnimationView);
    ASSERT_EQ(items.size(), 4u);
    // wave is owned; heart is for sale; spiral and fish are locked.
    EXPECT_TRUE(items[1]->node()->Find("default/booster_coins")->ActiveSelf());
    EXPECT_TRUE(items[2]->node()->Find("lock")->ActiveSelf());
    EXPECT_EQ(scene->PreviewCards(), 52u);
    TapItem(items[1]);
    run.Harness().Seconds(1);
    GameData& d = GameData::Get();
    // 600 coins less the price of 500 leave 100, which is why the tap on the next animation
    // further down can't be paid for.
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), 100);
    EXPECT_EQ(d.poker_animations_unlock, (std::vector<std::string>{"wave.txt", "heart.txt"}));
    EXPECT_EQ(d.poker_animations, (std::vector<std::string>{"wave.txt", "heart.txt"}));
    // The bought animation is also queued to be shown. The queue is saved with the purchase, and
    // the win at the end of the test must empty it.
    EXPECT_EQ(*d.bedisplayed_animations, std::vector<std::string>{"heart.txt"});
    EXPECT_TRUE(items[2]->node()->Find("default/booster_coins")->ActiveSelf());  // spiral is next
    // Too few coins: the store opens and nothing changes.
    TapItem(items[2]);
    run.Harness().Seconds(1);
    const BaseScene* store = MySceneManager::GetDefault()->GetTopScene();
    EXPECT_TRUE(store && store->node()->name == "store_scene(Clone)");
    EXPECT_EQ(d.poker_animations_unlock.size(), 2u);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), 100);

    run.Restart();  // a new process: the purchase was saved at once
    ASSERT_TRUE(run.RunUntilHub());
    // Fetched anew after the restart and not read through d, so the values compared are those of
    // the restarted game.
    GameData& again = GameData::Get();
    EXPECT_EQ(again.poker_animations_unlock, (std::vector<std::string>{"wave.txt", "heart.txt"}));
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), 100);
    EXPECT_EQ(*again.bedisplayed_animations, std::vector<std::string>{"heart.txt"});

    // The next win flies heart: the cards spread along its curve under the board.
    run.Harness().Seconds(1);  // the hub slides in
    ASSERT_TRUE(run.Tap(kHub + "bottom_pannel/background/play_button"));
    ASSERT_TRUE(run.RunUntilPlay());
    ASSERT_TRUE(run.Harness().RunUntil([&] { return run.Board()->Available(); }, 20, "the deal"));
    SolitaireBoard* board = run.Board();
    // Wins the deal without playing it. The wait before it matters, since the board must be
    // available first; the cards are then measured 3.2 s into the flight.
    board->DebugLevelCompleted();
    run.Harness().Seconds(3.2);
    EXPECT_TRUE(again.bedisplayed_animations->empty());
    // Each bound starts beyond any real position on the wrong side, so the first card measured
    // replaces all four.
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    int flying = 0;
    for (NormalPoker* p : mx::Scene::FindObjectsOfType<NormalPoker>()) {
        // Only cards hanging directly from the board's node count as flying; cards under other
        // parents would distort the spread.
        if (p->node()->Parent() != board->node()) continue;
        ++flying;
        lo = std::min(lo, p->node()->position.x);
        hi = std::max(hi, p->node()->position.x);
        bottom = std::min(bottom, p->node()->position.y);
        top = std::max(top, p->node()->position.y);
    }
    EXPECT_GE(flying, 40);
    // Cards still lying in one pile would give a spread near 0, so the two minimum sizes show that
    // they really follow a wide curve.
    EXPECT_GT(hi - lo, 500.f);  // the heart is about 830 px wide
    EXPECT_GT(top - bottom, 400.f);
}

}  // namespace
