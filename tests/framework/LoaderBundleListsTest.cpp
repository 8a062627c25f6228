/*
 * Checks how the shipped bundle lists, the downloaded copies and the set of loaded bundles
 * together decide what can be loaded. The fixture writes a small shipped folder, points the
 * shipped data at it and resets what was read before, so each test starts with no bundle loaded.
 * Tests then load bundles by name and read a text asset back, whose wording tells which copy was
 * used.
 */
#include <gtest/gtest.h>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/StreamAssetHelper.hpp"

using namespace bundle_test;

namespace {

TEST(LoaderBundleListsTest, ListLinesAreTrimmedAndEmptyOnesDropped) {
    // One input covers a Windows line end, an empty line, spaces around a name, a line with only a
    // tab, and a last line without a line end.
    EXPECT_EQ(
        StreamAssetHelper::ParseList(
            "config.assetbundle\r\n\n  lucky_card.assetbundle \n\t\n save_fish.assetbundle"),
        (std::vector<std::string>{"config.assetbundle", "lucky_card.assetbundle", "save_fish.assetbundle"}));
    EXPECT_TRUE(StreamAssetHelper::ParseList("").empty());
}

// A shipped-data folder with the two lists and two shipped bundles, and a data folder for
// downloads, as the game sees them.
class LoaderShippedBundles : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        // The log checks search recent messages, so those left by earlier tests have to go first.
        mx::log::ClearRecent();
        mx::AssetBundles::UnloadAll(true);
        mx::ShippedData::SetDir(shipped.path());
        WriteFile(shipped / "resources/builds_local.txt", "local.assetbundle\n");
        WriteFile(shipped / "resources/builds_files_both.txt", "config.assetbundle\nwheel.assetbundle\n");
        WriteZip(shipped / "local.assetbundle", {{"assets/builds/local/a.txt", "shipped local"}});
        WriteZip(shipped / "config.assetbundle", {{"assets/builds/config/c.txt", "shipped config"}});
        WriteZip(shipped / "wheel.assetbundle", {{"assets/builds/wheel/w.txt", "wheel"}});
        // The resets come after the files are written, so that later reads find this folder's
        // lists and not those of an earlier test.
        mx::Resources::Reset();
        StreamAssetHelper::ResetForTests();
        store = mx::PreferenceStore::Open(data.path());
        mx::PreferenceStore::SetCurrent(store.get());
    }
    void TearDown() override {
        mx::AssetBundles::UnloadAll(true);
        // The current store is held as a plain pointer, so it is cleared here, before the
        // fixture's unique_ptr destroys the store.
        mx::PreferenceStore::SetCurrent(nullptr);
        StreamAssetHelper::ResetForTests();
        mx::ShippedData::SetDir(MX_DATA_DIR);
    }
    static std::string Text(std::string_view name) {
        auto asset = LoaderHelper::GetAsset<mx::TextAsset>(name);
        // The marker keeps a missing asset apart from one whose text is empty.
        return asset ? asset->text : "<none>";
    }
    TempFolder shipped;
    TempFolder data;
    std::unique_ptr<mx::PreferenceStore> store;
};

TEST_F(LoaderShippedBundles, ShippedListsDecideWhatIsOnTheDevice) {
    const StreamAssetHelper& lists = StreamAssetHelper::Get();
    const std::string root = PlatformHelper::GetBundleRootPath();
    EXPECT_TRUE(lists.IsAtLocal("local.assetbundle"));
    EXPECT_TRUE(lists.IsAtLocal(root + "/local.assetbundle"));
    // The two lists are kept apart: config is only in the "both" list, so the local check says no,
    // while IsAtStreamAsset accepts a name from the local list.
    EXPECT_FALSE(lists.IsAtLocal("config.assetbundle"));
    // Letter case is ignored here.
    EXPECT_TRUE(lists.IsAtBoth("Config.assetbundle"));
    // The root path with the suffix put straight after it, naming no bundle, also counts as being
    // in both.
    EXPECT_TRUE(lists.IsAtBoth(root + ".assetbundle"));
    EXPECT_TRUE(lists.IsAtStreamAsset("local.assetbundle"));
    EXPECT_FALSE(lists.IsAtStreamAsset("puzzle.assetbundle"));

    // This check is wider than the one of the same name on the lists: config is true here though
    // false above. A name that climbs out of the folder is refused, even though that bundle
    // exists, and so is an empty one.
    EXPECT_TRUE(AssetbundleHelper::IsAtLocal("config.assetbundle"));
    EXPECT_FALSE(AssetbundleHelper::IsAtLocal("puzzle.assetbundle"));
    EXPECT_FALSE(AssetbundleHelper::IsAtLocal("../config.assetbundle"));
    EXPECT_FALSE(AssetbundleHelper::IsAtLocal(""));
}

TEST_F(LoaderShippedBundles, LoadingTakesADownloadedCopyFirst) {
    // The shipped and downloaded config differ only in their text, so the text read back shows
    // which was opened.
    WriteZip(AssetbundleHelper::DownloadFolder() / "config.assetbundle",
             {{"assets/builds/config/c.txt", "downloaded config"}});
    WriteZip(AssetbundleHelper::DownloadFolder() / "puzzle.assetbundle",
             {{"assets/builds/puzzle/p.txt", "puzzle"}});
    EXPECT_TRUE(AssetbundleHelper::IsAtLocal("puzzle.assetbundle"));  // downloaded, in no shipped list

    EXPECT_TRUE(AssetbundleHelper::LoadBundleNow("config.assetbundle"));
    EXPECT_TRUE(AssetbundleHelper::LoadBundleNow("local.assetbundle"));
    EXPECT_TRUE(AssetbundleHelper::LoadBundleNow("puzzle.assetbundle"));
    EXPECT_TRUE(
        mx::log::RecentContains(mx::log::Level::Warning, "[Assetbundle]加载资源：config.assetbundle"));
    EXPECT_EQ(Text("c"), "downloaded config");
    EXPECT_EQ(Text("a"), "shipped local");
    EXPECT_EQ(Text("p"), "puzzle");

    // A second load of a loaded bundle does nothing; a bundle not on the device is not loaded.
    EXPECT_TRUE(AssetbundleHelper::LoadBundleNow("Config.assetbundle"));
    // The three are config, local and puzzle. The second load of config, spelled with a capital,
    // added no fourth.
    EXPECT_EQ(mx::AssetBundles::GetAllLoadedAssetBundles().size(), 3u);
    EXPECT_FALSE(AssetbundleHelper::LoadBundleNow("save_fish.assetbundle"));
    EXPECT_EQ(mx::AssetBundles::GetAllLoadedAssetBundles().size(), 3u);
}

TEST_F(LoaderShippedBundles, UnloadByListAndByPrefix) {
    for (const char* name : {"config.assetbundle", "local.assetbundle", "wheel.assetbundle"}) {
        ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(name)) << name;
    }
    // Holding the pointer across the unload shows that the name can no longer be looked up while
    // the asset object and its text live on.
    auto held = LoaderHelper::GetAsset<mx::TextAsset>("w");
    // The explicit string_view selects the overload for a single text, not the one for a list of
    // names.
    AssetbundleHelper::UnloadAssetBundles(std::string_view("wheel.assetbundle"), true);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[Assetbundle] unloading wheel.assetbundle"));
    EXPECT_EQ(Text("w"), "<none>");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->text, "wheel");

    // LoadBundleNow accepts "Config.assetbundle" in any case, but this overload does not, so only
    // local is unloaded and config can still be read.
    AssetbundleHelper::UnloadAssetBundles(std::vector<std::string>{"Config.assetbundle", "local.assetbundle"},
                                          false);
    EXPECT_EQ(Text("a"), "<none>");
    EXPECT_EQ(Text("c"), "shipped config");  // the list matches exact text only
}

}  // namespace
