/*
 * Runs the start-up routines of the settings and strings helpers inside a real app, to pin down on
 * which side of a frame each table is filled. The config files come from an in-memory bundle that
 * must be loaded before the routine starts. A host component runs the routines, and its running
 * count tells when they have ended.
 */
#include <gtest/gtest.h>

#include "engine/App.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"

namespace {

// Adds nothing to Component; it exists so that the tests have something to start routines on and
// count them.
class Host : public mx::Component {};

// When each start-up routine fills its table, frame by frame.
class PlatformStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::AssetBundles::UnloadAll(true);
        mx::AppOptions options;
        // An empty temporary folder, so the app finds no config files of its own and a table can
        // only come from LoadConfig.
        options.data_dir = data.path();
        app = std::make_unique<mx::App>(options);
        ASSERT_TRUE(app->Start()) << app->LastError();
        host = mx::Node::Create("host")->AddComponent<Host>();
    }
    void TearDown() override {
        // The app goes first, and with it any routine still running, before the bundles and tables
        // such a routine could use are cleared.
        app.reset();
        mx::AssetBundles::UnloadAll(true);
        PlatformHelper::string_configs.reset();
        PlatformStringHelper::string_configs.clear();
    }
    void LoadConfig() {
        mx::AssetBundles::LoadFromMemory(
            bundle_test::ZipBytes(
                {{"assets/builds/config/googleplay.csv", "s,store_url,https://s.example\n"},
                 {"assets/builds/config/string_googleplay.csv", "rewardedAd,sim-rewardedAd\n"}}),
            "config.assetbundle");
    }
    bundle_test::TempFolder data;
    std::unique_ptr<mx::App> app;
    Host* host = nullptr;
};

TEST_F(PlatformStartupTest, SettingsFillAtOnceAndTheRoutineEndsAFrameLater) {
    LoadConfig();
    host->StartRoutine(PlatformHelper::StartInitialized());
    // No frame has run yet: StartRoutine itself executes the routine up to its first wait, and the
    // table is filled before that.
    EXPECT_EQ(PlatformHelper::ReadConfig("store_url"), "https://s.example");
    EXPECT_EQ(host->RunningRoutineCount(), 1u);
    app->Step(2);
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(PlatformStartupTest, StringsFillAfterAFrameReplacingWhatWasThere) {
    LoadConfig();
    PlatformStringHelper::string_configs = {{"stale", "old"}};
    host->StartRoutine(PlatformStringHelper::StartInitialized());
    // This routine waits first, so the old table still answers until a frame has passed.
    // Afterwards it is replaced, not merged, and "stale" is gone.
    EXPECT_EQ(PlatformStringHelper::GetString("stale"), "old");
    app->Step(2);
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
    EXPECT_EQ(PlatformStringHelper::GetString("stale"), "");
    EXPECT_EQ(PlatformStringHelper::GetString("rewardedAd"), "sim-rewardedAd");
}

// With no bundle loaded the two helpers end differently: the settings optional stays unset, while
// the old strings are dropped and an empty map remains.
TEST_F(PlatformStartupTest, MissingTablesLeaveTheLookupsEmpty) {
    PlatformStringHelper::string_configs = {{"stale", "old"}};
    host->StartRoutine(PlatformHelper::StartInitialized());
    host->StartRoutine(PlatformStringHelper::StartInitialized());
    app->Step(2);
    EXPECT_FALSE(PlatformHelper::string_configs.has_value());
    EXPECT_EQ(PlatformHelper::ReadConfig("store_url"), "");
    EXPECT_TRUE(PlatformStringHelper::string_configs.empty());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "GooglePlay.csv is missing"));
}

}  // namespace
