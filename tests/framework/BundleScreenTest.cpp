// Screens opened from bundles: which bundles stay loaded, a cancelled open releasing its
// holds, the bounded wait with its toast, and a bundle shared by two screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BaseScene.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/BundleHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/HomeScene.hpp"
#include "screens/SettingScene.hpp"
#include "support/GameRun.hpp"

namespace {

// True while at least one open holds its token on the shared stack. A single leftover token is
// enough, so false means that every open has let go.
bool Holding() {
    const auto& s = MyStackHelper::stack_strings;
    return std::find(s.begin(), s.end(), std::string(BundleHelper::kStackToken)) != s.end();
}

// Runs the whole game up to the hub for each test, because these opens switch the hub's input off
// and on.
class BundleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A content server that never answers: bundles not on the device may still come.
        std::ofstream(run.Harness().DataDir() / "server_config.json")
            << R"({"DownloadServerPath": "http://127.0.0.1:9/cdn"})";
        // The config and the saved player must be in place before Start, since the game reads its
        // data folder from then on.
        run.Seed(GameRun::ReturningPlayer());
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
    }
    // The flag is static and outlives the fixture, so a test that lowers it must not change the
    // next one.
    void TearDown() override { SystemInfoHelper::system_available = true; }
    GameRun run;
};

TEST_F(BundleScreenTest, OnlyCapableDevicesKeepTheForeverBundles) {
    struct Case {
        bool high;
        const char* bundle;
        bool unload;
    };
    // A bundle stays loaded only if both conditions hold, a capable device and a bundle from the
    // forever group: puzzle stays on the first row, while wheel is unloaded even there.
    for (const Case& c : {Case{true, "puzzle.assetbundle", false}, Case{true, "wheel.assetbundle", true},
                          Case{false, "puzzle.assetbundle", true}, Case{false, "wheel.assetbundle", true}}) {
        SystemInfoHelper::system_available = c.high;
        EXPECT_EQ(BundleHelper::IsAutoUnload(c.bundle), c.unload) << c.high << " " << c.bundle;
    }
}

TEST_F(BundleScreenTest, ASecondOpenCancelsTheFirstAndItsHoldsGo) {
    int first = 0, second = 0;
    BundleHelper::LoadingAssetBundle("puzzle_later.assetbundle", [&]() -> BaseScene* {
        ++first;
        return nullptr;
    });
    // Gives the first open time to start waiting. Its hold and the disabled raycaster are checked
    // here, so that their release further down means something.
    run.Harness().Frames(2);
    EXPECT_TRUE(Holding());
    EXPECT_FALSE(run.Hub()->GetGraphicRaycaster());
    BundleHelper::LoadingAssetBundle("settings.assetbundle", [&]() -> BaseScene* {
        ++second;
        return SettingScene::OpenSetting(nullptr, {});
    });
    // Twenty seconds is longer than the fifteen-second limit of a wait, so a first open that had
    // not really been cancelled would have had time to end as well.
    run.Harness().Seconds(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Holding());
    EXPECT_TRUE(run.Hub()->GetGraphicRaycaster());
}

TEST_F(BundleScreenTest, ABundleThatDoesNotComeReleasesTheHubAfterFifteenSecondsWithAToast) {
    int opened = 0;
    BundleHelper::LoadingAssetBundle("puzzle_later.assetbundle", [&]() -> BaseScene* {
        ++opened;
        return nullptr;
    });
    // The checks at 14 and 15.5 seconds lie on either side of the fifteen-second limit: the hold
    // is still there at the first and gone at the second.
    run.Harness().RealSeconds(14);
    EXPECT_TRUE(Holding());
    EXPECT_FALSE(MemoryStringExtensions::IsToastShowing());
    run.Harness().RealSeconds(1.5);
    EXPECT_FALSE(Holding());
    EXPECT_TRUE(run.Hub()->GetGraphicRaycaster());
    EXPECT_TRUE(MemoryStringExtensions::IsToastShowing());
    // Running out of time must not call the opener, since the screen's bundle is not there.
    EXPECT_EQ(opened, 0);
}

TEST_F(BundleScreenTest, ABundleThatCanNotComeReleasesAtOnce) {
    // No content server: the bundle can't come in this run.
    std::ofstream(run.Harness().DataDir() / "server_config.json") << R"({"DownloadServerPath": ""})";
    // Start may already have run a pass with the old address. The reset lets the pass below read
    // the empty one, and the two frames after it let that pass finish.
    AssetbundleHelper::ResetProcess();
    BehaviourScript::Host("pass")->StartRoutine(AssetbundleHelper::DownloadAssetbundles());
    run.Harness().Frames(2);
    BundleHelper::LoadingAssetBundle("puzzle_later.assetbundle", [] { return static_cast<BaseScene*>(nullptr); });
    // Three frames are far below fifteen seconds, so the release comes from knowing that the
    // bundle cannot come and not from the time limit.
    run.Harness().Frames(3);
    EXPECT_FALSE(Holding());
    EXPECT_TRUE(MemoryStringExtensions::IsToastShowing());
}

TEST_F(BundleScreenTest, ASharedBundleIsUnloadedAfterTheLastScreenUsingIt) {
    // On a device that is not capable the forever exception does not apply, so the bundle may go
    // once no screen uses it.
    SystemInfoHelper::system_available = false;
    std::vector<BaseScene*> screens;
    for (int i = 0; i < 2; ++i) {
        BundleHelper::LoadingAssetBundle("settings.assetbundle", [&]() -> BaseScene* {
            BaseScene* s = SettingScene::OpenSetting(nullptr, {});
            screens.push_back(s);
            return s;
        });
        // A new open cancels one that is still waiting, so each screen has to be up before the
        // next is asked for.
        run.Harness().Frames(3);
    }
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(BundleHelper::OpenScreens("settings.assetbundle"), 2);
    // The count goes from 2 to 1 here and the bundle must stay; closing the last screen brings it
    // to 0 and unloads it. The second after each close lets the closing finish.
    MySceneManager::GetDefault()->Close(screens[1]);
    run.Harness().Seconds(1);
    EXPECT_NE(mx::AssetBundles::Find("settings.assetbundle"), nullptr);
    MySceneManager::GetDefault()->Close(screens[0]);
    run.Harness().Seconds(1);
    EXPECT_EQ(mx::AssetBundles::Find("settings.assetbundle"), nullptr);
    EXPECT_EQ(BundleHelper::OpenScreens("settings.assetbundle"), 0);
}

TEST_F(BundleScreenTest, ANullScreenIsAnErrorLineAndNoHook) {
    // The cast gives the lambda the return type BaseScene*; a bare nullptr would make it
    // std::nullptr_t.
    BundleHelper::LoadingAssetBundle("settings.assetbundle", [] { return static_cast<BaseScene*>(nullptr); });
    run.Harness().Frames(2);
    EXPECT_TRUE(AppHarness::LogContains("the screen of settings.assetbundle did not open"));
    // The bundle loaded but no screen exists whose closing could lower the count, so a failed open
    // must not be counted.
    EXPECT_EQ(BundleHelper::OpenScreens("settings.assetbundle"), 0);
}

}  // namespace
