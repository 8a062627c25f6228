/*
 * Plays the loading screen through its three steps, `StartBundle`, `StartLoading` and
 * `StartTransition`, and checks positions and bar width at chosen moments. The fixture opens the
 * scene through the front manager after loading its bundles, and the tests then step time with the
 * harness. The last test covers the busy overlay, which is separate from the loading scene and
 * kept in a static for reuse.
 */
#include <gtest/gtest.h>

#include "app/LoadingScene.hpp"
#include "app/MyLoadingHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIEffectHelper.hpp"
#include "support/GameRun.hpp"

namespace {

class LoadingSceneTest : public ::testing::Test {
protected:
    LoadingSceneTest() {
        AssetbundleHelper::LoadBundleNow("local.assetbundle");
        AssetbundleHelper::LoadBundleNow("common.assetbundle");
        loading = MySceneManager::GetFront()->Navigation<LoadingScene>("loading_scene");
    }
    mx::Node* At(std::string_view path) const { return loading->node()->Find(path); }
    float BarWidth() const { return At(LoadingScene::kBarPath)->size.x; }

    GameRun run;
    LoadingScene* loading = nullptr;
};

TEST_F(LoadingSceneTest, TheIntroSlidesInAndTheBarCreepsTowardsItsSlowEnd) {
    ASSERT_NE(loading, nullptr);
    // Read before `StartBundle`, which moves the pieces to their starting points at once. These
    // are the places they must slide back to.
    const mx::Vec2 icon_place = At(LoadingScene::kIconPath)->AnchoredPosition();
    const float fish2_place = At(LoadingScene::kFishPaths[1])->AnchoredPosition().x;
    loading->StartBundle();
    EXPECT_FLOAT_EQ(At(LoadingScene::kIconPath)->AnchoredPosition().y, 1200);
    EXPECT_FLOAT_EQ(At(LoadingScene::kFishPaths[1])->AnchoredPosition().x, -900);
    run.Harness().Seconds(0.5);
    EXPECT_NEAR(At(LoadingScene::kIconPath)->AnchoredPosition().y, icon_place.y, 0.01);
    EXPECT_NEAR(At(LoadingScene::kFishPaths[1])->AnchoredPosition().x, fish2_place, 0.01);
    run.Harness().Seconds(12);
    EXPECT_NEAR(BarWidth(), LoadingScene::kSlowWidth, 0.01);  // stops short of full without the end
}

TEST_F(LoadingSceneTest, LoadingStopsTheSlowBarWhereItIsAndFillsItInHalfASecond) {
    loading->StartBundle();
    run.Harness().Seconds(2);
    const float reached = BarWidth();
    // Both bounds matter: the bar has visibly moved, yet has not reached its slow end, so the next
    // step interrupts it midway.
    EXPECT_GT(reached, 50);
    EXPECT_LT(reached, LoadingScene::kSlowWidth);
    int done = 0;
    loading->StartLoading([&done] { ++done; });
    run.Harness().Frames(1);
    EXPECT_GE(BarWidth(), reached);
    // One frame later the bar is still near where it stopped, so the fill starts from there and
    // neither restarts at zero nor jumps to full.
    EXPECT_LT(BarWidth(), reached + 40);
    run.Harness().Seconds(0.5);
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScene::kFullWidth);
    EXPECT_EQ(done, 1);
    run.Harness().Seconds(10);  // the slow bar is gone for good
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScene::kFullWidth);

    int moved_on = 0;
    loading->StartTransition([&moved_on] { ++moved_on; });
    // Brackets the callback: not yet after 0.9 seconds, exactly once by 1.1.
    run.Harness().Seconds(0.9);
    EXPECT_EQ(moved_on, 0);
    run.Harness().Seconds(0.2);
    EXPECT_EQ(moved_on, 1);
    EXPECT_FLOAT_EQ(BarWidth(), LoadingScene::kFullWidth);
}

TEST_F(LoadingSceneTest, TheBusyOverlayIsMadeOnceOnTheTopCanvasAndHidden) {
    MyLoadingHelper::ShowLoading();
    mx::Node* overlay = MyLoadingHelper::play_loading.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Parent(), UIEffectHelper::Get(UIEffectHelper::kTopOrder)->UICanvas->node());
    MyLoadingHelper::StopLoading();
    EXPECT_FALSE(overlay->ActiveSelf());
    MyLoadingHelper::ShowLoading();
    // The same pointer as before shows that the hidden overlay was switched on again and no second
    // one was made.
    EXPECT_EQ(MyLoadingHelper::play_loading.Get(), overlay);
    EXPECT_TRUE(overlay->ActiveInHierarchy());
}

}  // namespace
