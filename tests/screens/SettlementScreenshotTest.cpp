#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/LevelCompletedScene.hpp"
#include "support/GameRun.hpp"
#include "support/ScreenPixels.hpp"

namespace {

struct Box {
    std::string name;
    mx::Vec2 lo, hi;
};

bool Inside(const Box& inner, const Box& outer) {
    return inner.lo.x >= outer.lo.x && inner.lo.y >= outer.lo.y && inner.hi.x <= outer.hi.x &&
           inner.hi.y <= outer.hi.y;
}

bool Overlap(const Box& a, const Box& b) {
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
}

// The children of n that are shown.
std::vector<mx::Node*> Shown(mx::Node* n) {
    std::vector<mx::Node*> out;
    for (std::size_t i = 0; n && i < n->ChildCount(); ++i)
        if (mx::Node* c = n->GetChild(i); c->ActiveSelf() && !c->IsPendingDestroy()) out.push_back(c);
    return out;
}

Box BoxOf(mx::Node* n) {
    Box b{n ? n->name : "(missing)", {}, {}};
    EXPECT_TRUE(n && mx::UiSystem::ScreenRect(n, b.lo, b.hi)) << b.name << " has no rect on screen";
    return b;
}

// The English win screen of a deal that pays all six rewards, settled after its opening,
// at the phone's half size, with every row shown. The picture is compared with a tolerance
// (fonts and the rasteriser may differ by a shade at an edge); the layout it must keep is
// checked from the rects, which no machine changes: every row and reward inside the panel,
// none on another, the sixth reward on a row of its own, the buttons under the panel.
TEST(SettlementScreenshotTest, TheWinScreenWithSixRewardsMatchesItsPictureAndKeepsItsLayout) {
    GameRun run(screentest::Offscreen(540, 960));
    mx::Random::Seed(42);  // the live aquarium behind the screen, alike every run
    run.Seed(GameRun::ReturningPlayer());
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    GameData& data = GameData::Get();
    data.tutorial_level_completed_watch_video = true;
    data.time_mode_setting = true;
    data.score_mode_setting = true;
    SolitaireStart start;
    start.coin = 10;
    start.exp = 20;
    start.battle_pass_reward_number = 4;
    start.puzzle_reward_number = 1;
    start.lucky_card_number = 1;
    start.save_fish_number = 1;
    auto* win = MySceneManager::GetDefault()->Navigation<LevelCompletedScene>(LevelCompletedScene::kTemplate,
                                                                            &SceneEffects::ScaleFadeInEffect);
    ASSERT_NE(win, nullptr);
    mx::Random::Seed(11);  // the multiplier, fireworks and ribbons come out alike every run
    win->StartLevelCompleted(start, {0, false, true, 118, 3725, 7420}, nullptr);
    mx::Node* video = win->node()->Find(LevelCompletedScene::kVideoPath);
    ASSERT_NE(video, nullptr);
    video->SetActive(true);  // offered whatever the desk's ads answer
    run.Harness().Seconds(8);  // opened, the fireworks and ribbons over

    mx::Node* root = win->node()->Find("main_canvas/root");
    ASSERT_NE(root, nullptr);
    const Box screen{"screen", {0, 0}, {1080, 1920}};
    const Box panel = BoxOf(root->Find("panel"));
    const Box ribbon = BoxOf(root->Find("title_background/ribbon"));
    EXPECT_TRUE(Inside(panel, screen));
    EXPECT_TRUE(Inside(ribbon, screen));
    EXPECT_FALSE(Overlap(ribbon, panel));
    std::vector<Box> shown;
    for (const char* row : {"play_time", "play_score", "play_moves"})
        shown.push_back(BoxOf(root->Find(std::string("default_layouts/") + row)));
    std::vector<float> row_tops;
    for (mx::Node* line : Shown(win->node()->Find(LevelCompletedScene::kRewardsPath))) {
        float top = 0;
        int items = 0;
        for (mx::Node* item : Shown(line)) {
            shown.push_back(BoxOf(item));
            top = shown.back().hi.y;
            ++items;
        }
        if (items > 0) row_tops.push_back(top);
    }
    ASSERT_EQ(shown.size(), 3u + 6u);
    ASSERT_EQ(row_tops.size(), 2u);
    EXPECT_GT(row_tops[0], row_tops[1]) << "the sixth reward goes under the first five";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(Inside(shown[i], panel)) << shown[i].name << " leaves the panel";
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(shown[i], shown[j])) << shown[i].name << " lies on " << shown[j].name;
    }
    const Box collect = BoxOf(win->node()->Find(LevelCompletedScene::kQuitPath));
    const Box offer = BoxOf(video);
    for (const Box& button : {collect, offer}) {
        EXPECT_TRUE(Inside(button, screen)) << button.name;
        EXPECT_LT(button.hi.y, panel.lo.y) << button.name << " reaches into the panel";
    }
    EXPECT_LT(collect.hi.y, offer.lo.y) << "collect stands under the video offer";

    screentest::ExpectFrameMatchesReference(
        run.Harness(), std::filesystem::path(MX_SOURCE_DIR) / "tests/screens/references", "win_en.png");
}

}  // namespace
