/*
 * Starts the whole app on the built shipped data, steps it until startup reports ready, checks
 * that bundles and settings are there, and shuts it down. The preference store is then opened
 * again from the same folder to show that the game record reached the disk.
 */
#include <gtest/gtest.h>

#include "app/AppStartup.hpp"
#include "app/GameData.hpp"
#include "engine/App.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "platform/Services.hpp"
#include "services/FirebaseHelper.hpp"

namespace {

// The built game's own shipped data, started as a run would start it.
TEST(LoaderStartupTest, ShippedBundlesLoadAndTheRecordIsWrittenAtQuit) {
    mx::log::SetConsole(false);
    bundle_test::TempFolder data;
    mx::ShippedData::SetDir(MX_DATA_DIR);
    mx::AssetBundles::UnloadAll(true);
    StreamAssetHelper::ResetForTests();
    GameData::ResetForTests();
    mx::platform::Services::UseScripted();
    {
        mx::AppOptions options;
        options.data_dir = data.path();
        mx::App app(options);
        ASSERT_TRUE(app.Start()) << app.LastError();
        AppStartup* startup = AppStartup::Get();
        // The deal lists take a frame before and after each of their files.
        for (int i = 0; i < 100 && !startup->Ready(); ++i) app.Step(1);
        // The loop stops after 100 steps, so a startup that never gets ready fails here and does
        // not hang the run.
        ASSERT_TRUE(startup->Ready());
        EXPECT_TRUE(mx::AssetBundles::Find("local.assetbundle"));
        EXPECT_TRUE(mx::AssetBundles::Find("config.assetbundle"));
        EXPECT_TRUE(PlatformHelper::ReadConfig("store_url").starts_with("https://"));
        EXPECT_EQ(PlatformStringHelper::GetString("rewardedAd"), "sim-rewardedAd");
        // The record is written on quitting, so shutdown and the end of this scope have to come
        // before the store is reopened.
        app.Shutdown();
    }
    auto store = mx::PreferenceStore::Open(data.path());
    EXPECT_TRUE(store->HasKey(GameData::kPreferenceKey));

    // All of this state is shared by the whole process; left in place, it would leak into later
    // tests.
    mx::AssetBundles::UnloadAll(true);
    StreamAssetHelper::ResetForTests();
    GameData::ResetForTests();
    FirebaseHelper::ResetForTests();
    PlatformHelper::string_configs.reset();
    PlatformStringHelper::string_configs.clear();
    mx::platform::Services::Reset();
}

}  // namespace
