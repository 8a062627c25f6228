/*
 * Checks the bundle packer and the content the build made with it. The first tests run the real
 * tool on small temporary folders and open the result to see entry names, repeatable bytes and
 * refusals. The later ones run no tool: they read the bundles in the build's data and content
 * folders, compare them with the source folders and the shipped lists, and parse the platform
 * configuration with the game's own readers. They therefore need a finished build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ToolTestSupport.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/bundle/AssetBundle.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/JsonConfig.hpp"
#include "framework/PlatformHelper.hpp"
#include "framework/PlatformStringHelper.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "framework/ServerConfig.hpp"
#include "framework/StreamAssetHelper.hpp"
#include "platform/UrlOpener.hpp"

using namespace bundle_test;
namespace fs = std::filesystem;

namespace {

const fs::path kData = MX_DATA_DIR;
const fs::path kSource = MX_SOURCE_DIR;

// Returns the tool's exit status: 0 when the bundle was written, anything else when the packer
// refused its input.
int RunPacker(const std::vector<std::string>& args) {
    return tooltest::RunTool("tools/bundle_pack/bundle_pack", args);
}

class BundlePackTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and so its own temp folder; the console log is switched off
    // to keep the test output readable.
    void SetUp() override { mx::log::SetConsole(false); }
    TempFolder temp;
};

TEST_F(BundlePackTest, PacksFoldersDeterministically) {
    WriteFile(temp / "src/config/Sounds.csv", "click,click.wav\n");
    WriteFile(
        temp / "src/ui/badge.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#f80"/></svg>)");
    // Not a playable sound: the packer has to carry the file through without decoding it.
    WriteFile(temp / "gen/sounds/click.wav", "RIFF....");
    const fs::path out = temp / "out/test.assetbundle";
    fs::create_directories(out.parent_path());
    // The last source folder does not exist, and the packer must pass over it rather than fail.
    // The other two are merged into one bundle.
    const std::vector<std::string> args = {"--out", out.string(),
                                           "--src", (temp / "src").string(),
                                           "--src", (temp / "gen").string(),
                                           "--src", (temp / "absent").string()};
    ASSERT_EQ(RunPacker(args), 0);
    const std::string first = ReadFile(out);

    auto bundle = mx::AssetBundle::OpenMemory(first, "test.assetbundle");
    ASSERT_TRUE(bundle);
    // An entry name is "assets/builds/" plus the path below its source folder in lower case, and
    // an SVG is stored as a PNG: ui/badge.svg becomes assets/builds/ui/badge.png. The list is
    // sorted across the source folders.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"assets/builds/config/sounds.csv", "assets/builds/sounds/click.wav",
                                        "assets/builds/ui/badge.png"}));
    auto badge = bundle->LoadAsset<mx::Sprite>("badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->Width(), 40);
    EXPECT_EQ(badge->Height(), 20);

    // Packing again gives the same bytes; an edited file changes them.
    ASSERT_EQ(RunPacker(args), 0);
    // Equal bytes mean that nothing which varies between runs, such as the time of packing, may
    // get into the bundle.
    EXPECT_EQ(ReadFile(out), first);
    WriteFile(temp / "src/config/Sounds.csv", "click,other.wav\n");
    ASSERT_EQ(RunPacker(args), 0);
    EXPECT_NE(ReadFile(out), first);
    EXPECT_EQ(mx::AssetBundle::OpenMemory(ReadFile(out), "t")->LoadAsset<mx::TextAsset>("sounds")->text,
              "click,other.wav\n");
}

TEST_F(BundlePackTest, RefusesTwoFilesForOneEntryAndPacksEmptyFolders) {
    WriteFile(temp / "src/ui/x.png", "png");
    // Both files map to assets/builds/ui/x.png, one by its own name and the other through
    // lower-casing and the change from SVG to PNG. The packer must refuse instead of letting one
    // replace the other, and must leave no output behind.
    WriteFile(temp / "src/ui/X.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"/>)");
    const fs::path out = temp / "clash.assetbundle";
    EXPECT_NE(RunPacker({"--out", out.string(), "--src", (temp / "src").string()}), 0);
    EXPECT_FALSE(fs::exists(out));

    fs::create_directories(temp / "empty");
    const fs::path empty = temp / "empty.assetbundle";
    ASSERT_EQ(RunPacker({"--out", empty.string(), "--src", (temp / "empty").string()}), 0);
    auto bundle = mx::AssetBundle::OpenMemory(ReadFile(empty), "empty.assetbundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->EntryCount(), 0u);
}

// The build's own output: every content folder packed, listed at most once (shipped) or in
// no list (served by the content server, for both bundle roots, and in its index), and the
// shipped configuration readable.
TEST(ShippedContentTest, EveryBundleIsPackedAndListedOnce) {
    const fs::path content = kData / ".." / "content" / "1.0";
    // Gives the text of a bundle index, or an empty string when the bundle won't open. An empty
    // text holds no names, so the checks that look for a name then fail with that name in the
    // message.
    const auto index = [](const fs::path& file) {
        auto bundle = mx::AssetBundle::Open(file, "asset_bundles.assetbundle");
        std::string text;
        if (bundle) bundle->ReadEntry(bundle->FindEntry("asset_bundles_2024_9.txt", nullptr), text);
        return text;
    };
    const std::string shipped_index = index(kData / "asset_bundles.assetbundle");
    const auto local = StreamAssetHelper::ParseList(ReadFile(kData / "resources/builds_local.txt"));
    const auto both = StreamAssetHelper::ParseList(ReadFile(kData / "resources/builds_files_both.txt"));
    // The developer panel's bundle ships with developer builds (this one) only.
    EXPECT_EQ(local, (std::vector<std::string>{"local.assetbundle", "debug.assetbundle"}));
    // A multiset keeps repeats, so a name written twice in one list or once in each list counts 2
    // and fails the limit of 1 below.
    std::multiset<std::string> listed(local.begin(), local.end());
    listed.insert(both.begin(), both.end());

    std::set<std::string> folders;
    for (const auto& dir : fs::directory_iterator(kSource / "assets/bundles")) {
        if (!dir.is_directory()) continue;
        const std::string name = dir.path().filename().string() + ".assetbundle";
        folders.insert(name);
        EXPECT_LE(listed.count(name), 1u) << name;
        if (listed.count(name)) {
            // A shipped bundle only has to be in the data folder; the continue skips the server
            // checks, which are for folders in neither list.
            EXPECT_TRUE(mx::AssetBundle::Open(kData / name, name)) << name << " was not packed";
            continue;
        }
        for (const char* root : {"Marivex-3d-Classic-GooglePlay", "Marivex-3d-Low-Memory-GooglePlay"}) {
            EXPECT_TRUE(mx::AssetBundle::Open(content / root / name, name)) << name << " is not served for " << root;
            // The comma ties the match to the end of the name, so a longer name that merely begins
            // the same way does not count.
            EXPECT_NE(index(content / root / "asset_bundles.assetbundle").find(name + ","), std::string::npos)
                << name << " is not in the server's index for " << root;
        }
        // A bundle left to the server must stay out of the shipped index, or the two sources would
        // both claim it.
        EXPECT_EQ(shipped_index.find(name + ","), std::string::npos) << name;
    }
    for (const std::string& name : StreamAssetHelper::ParseList(ReadFile(kData / "resources/builds_files_both.txt")))
        EXPECT_NE(shipped_index.find(name + ","), std::string::npos) << name << " is not in the shipped index";
    EXPECT_TRUE(folders.count("local.assetbundle"));
    EXPECT_TRUE(folders.count("config.assetbundle"));
    // The walk above goes from folders to lists; this goes the other way and catches a listed name
    // whose folder was removed or renamed.
    for (const std::string& name : both)
        EXPECT_TRUE(folders.count(name)) << name << " is listed but has no folder";
}

TEST(ShippedContentTest, PlatformConfigurationReads) {
    mx::log::SetConsole(false);
    // Drops messages left by earlier tests, so that the warning check at the end speaks only for
    // the parsing done here.
    mx::log::ClearRecent();
    auto config = mx::AssetBundle::Open(kData / "config.assetbundle", "config.assetbundle");
    ASSERT_TRUE(config);
    // A missing asset fails the test but yields an empty string, so the remaining files are still
    // read and reported in the same run.
    auto text = [&](const char* name) {
        auto asset = config->LoadAsset<mx::TextAsset>(name);
        EXPECT_TRUE(asset) << name;
        return asset ? asset->text : std::string();
    };

    auto server = JsonConfig<ServerConfig>::Parse(text("assets/builds/config/server_config.json"), "server");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->DownloadServerPath, "");

    auto settings = PlatformHelper::ParseSettings(text("GooglePlay.csv"));
    for (const char* key : {"store_url", "privacy_url", "terms_url"}) {
        EXPECT_TRUE(settings[key].starts_with("https://")) << key;
    }
    EXPECT_EQ(settings["support_email"], "support@marivex.example");
    EXPECT_TRUE(mx::platform::UrlOpener::IsPlainMailAddress(settings["support_email"]));

    auto strings = PlatformStringHelper::ParseStrings(text(PlatformStringHelper::TableName().c_str()));
    for (const char* key :
         {"bannerView", "interstitial", "interstitialWithFirst", "AppOpenAd", "rewardedAd"}) {
        // Each value is its own key with a prefix, for example "sim-bannerView" for bannerView, so
        // two swapped rows would be noticed.
        EXPECT_EQ(strings[key], std::string("sim-") + key);
    }

    // The table is static: it is emptied first so that only this document answers the lookup, and
    // emptied again below so that later tests don't inherit its entries.
    ScreenSizeHelper::screen_heights.clear();
    ScreenSizeHelper::LoadDocument(text("phone_safe_area.json"));
    EXPECT_FLOAT_EQ(ScreenSizeHelper::ScreenOffsetTop({1080, 2340, 2340, "Demo Notch Phone"}), 140);
    ScreenSizeHelper::screen_heights.clear();
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Warning, "[Platform]"));
}

}  // namespace
