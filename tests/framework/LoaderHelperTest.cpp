/*
 * Checks how an asset name is turned into an asset: loaded bundles are asked first, in the order
 * they were loaded, then the resources folder. The fixture starts with no bundles and an empty
 * shipped folder, and tests fill it with resource files and in-memory bundles. Texts that differ
 * by source show where a lookup ended. The last tests go one step further and read JSON records
 * through the same lookup, including ones that are broken or do not fit.
 */
#include "framework/LoaderHelper.hpp"

#include <gtest/gtest.h>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/JsonConfig.hpp"
#include "framework/ScriptConfig.hpp"
#include "framework/ServerConfig.hpp"
#include "framework/SpriteHelper.hpp"

using namespace bundle_test;

namespace {

struct DemoSettings {
    // ScriptConfig finds the default asset under this name, so it has to match the .asset files
    // used below apart from letter case.
    static constexpr std::string_view TypeName = "DemoSettings";
    int volume = 0;
};
void from_json(const nlohmann::ordered_json& j, DemoSettings& s) {
    // at() throws when the key is missing, so a record without "volume" fails to load and does not
    // quietly come out as 0.
    s.volume = j.at("volume").get<int>();
}

class LoaderHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        mx::AssetBundles::UnloadAll(true);
        mx::ShippedData::SetDir(temp.path());
    }
    void TearDown() override {
        mx::AssetBundles::UnloadAll(true);
        mx::ShippedData::SetDir(MX_DATA_DIR);
    }
    void Resource(const std::string& rel, const std::string& bytes) {
        WriteFile(temp / ("resources/" + rel), bytes);
        // Reset after each write, so that the next lookup takes the new file into account.
        mx::Resources::Reset();
    }
    // Callers may drop the returned pointer: the bundle stays loaded until it is unloaded by name
    // or by TearDown.
    std::shared_ptr<mx::AssetBundle> Bundle(const std::string& name, const Entries& entries) {
        return mx::AssetBundles::LoadFromMemory(ZipBytes(entries), name);
    }
    static std::string Text(std::string_view name) {
        auto asset = LoaderHelper::GetAsset<mx::TextAsset>(name);
        return asset ? asset->text : "<none>";
    }
    TempFolder temp;
};

TEST_F(LoaderHelperTest, TemplatesGetPrefabAppendedOtherKindsDoNot) {
    // Two assets share the stem home_scene, so the type asked for has to choose between them: a
    // Template gets the prefab, a TextAsset the txt.
    Bundle("ui.assetbundle", {{"assets/builds/ui/home_scene.prefab", R"({"children": [{"name": "title"}]})"},
                              {"assets/builds/ui/home_scene.txt", "notes"},
                              {"assets/builds/config/sounds.csv", "rows"}});
    auto prefab = LoaderHelper::GetAsset<mx::Template>("home_scene");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->Name(), "home_scene");
    // The unnamed root and its child "title" make two.
    EXPECT_EQ(prefab->NodeCount(), 2u);
    // Compares pointers: both spellings give the same object, not two equal ones.
    EXPECT_EQ(LoaderHelper::GetAsset<mx::Template>("home_scene.prefab"), prefab);
    EXPECT_EQ(Text("home_scene"), "notes");
    EXPECT_EQ(Text("sounds"), "rows");
    EXPECT_EQ(Text("sounds.csv"), "rows");
    EXPECT_FALSE(LoaderHelper::GetAsset<mx::TextAsset>(""));
}

TEST_F(LoaderHelperTest, BundlesBeatResourcesAndLoadOrderDecides) {
    Resource("sounds.csv", "from resources");
    Resource("only_here.txt", "resource only");
    Bundle("first.assetbundle", {{"assets/builds/config/sounds.csv", "from first"}});
    Bundle("second.assetbundle", {{"assets/builds/config/sounds.csv", "from second"}});
    // Both bundles hold the same path, and the one loaded earlier wins. Unloading them in turn
    // uncovers the next source: second, then the resource file.
    EXPECT_EQ(Text("sounds"), "from first");
    EXPECT_EQ(Text("only_here"), "resource only");

    LoaderHelper::UnloadAsset("config.txt", true);  // not a bundle name: nothing happens
    EXPECT_EQ(mx::AssetBundles::GetAllLoadedAssetBundles().size(), 2u);
    // Bundle names are matched without regard to case.
    LoaderHelper::UnloadAsset("First.ASSETBUNDLE", true);
    EXPECT_EQ(Text("sounds"), "from second");
    LoaderHelper::UnloadAsset("second.assetbundle", false);
    EXPECT_EQ(Text("sounds"), "from resources");
}

TEST_F(LoaderHelperTest, ResourcesAreFoundByPathWithoutExtension) {
    Resource("ui/icon.png", TinyPng());
    Resource("builds_local.txt", "local.assetbundle\n");
    // All four spellings lead to ui/icon: anything up to and including "Resources/" is dropped,
    // and so are the extension and the letter case.
    for (const char* name :
         {"Resources/ui/icon.png", "Assets/Art/Resources/ui/icon.png", "ui/icon", "UI/Icon.png"}) {
        auto sprite = LoaderHelper::GetAsset<mx::Sprite>(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_EQ(sprite->Width(), 2) << name;
    }
    EXPECT_FALSE(LoaderHelper::GetAsset<mx::Sprite>("icon"));  // the folder is part of the path
    EXPECT_EQ(Text("builds_local"), "local.assetbundle\n");
    EXPECT_EQ(SpriteHelper::GetSrpite("Resources/ui/icon.png"),
              LoaderHelper::GetAsset<mx::Sprite>("ui/icon"));
}

TEST_F(LoaderHelperTest, BroadAndListLookupsMatchPartialPaths) {
    Resource("config/sounds.csv", "from resources");
    Bundle("a.assetbundle", {{"assets/builds/config/sounds.csv", "from a"}});
    Bundle("b.assetbundle", {{"assets/builds/other/config/sounds.csv", "from b"}});

    // The bundles hold this only as the tail of a longer path, which the plain lookup does not
    // accept, so the resource file answers.
    EXPECT_EQ(Text("config/sounds.csv"), "from resources");  // no bundle holds that exact path
    // The broad lookup does accept a partial path. Both bundles match, and a was loaded first.
    auto broad = LoaderHelper::GetAssetByBroad<mx::TextAsset>("config/sounds.csv");
    ASSERT_TRUE(broad);
    EXPECT_EQ(broad->text, "from a");

    // Here the order of the list decides, not the load order: b is named first and wins although a
    // was loaded before it.
    auto listed =
        LoaderHelper::GetAsset<mx::TextAsset>({"b.assetbundle", "a.assetbundle"}, "config/sounds.csv");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->text, "from b");
    // A list lookup stays within the named bundles. The resource file with this very path is not
    // used when the bundle is not loaded.
    EXPECT_FALSE(LoaderHelper::GetAsset<mx::TextAsset>({"c.assetbundle"}, "config/sounds.csv"));
    EXPECT_FALSE(LoaderHelper::GetAsset<mx::TextAsset>({"a.assetbundle"}, "x/sounds.csv"));
}

TEST_F(LoaderHelperTest, IsAssetInMemory) {
    Resource("ui/icon.png", TinyPng());
    Bundle("a.assetbundle", {{"assets/builds/config/sounds.csv", "x"}});
    EXPECT_TRUE(LoaderHelper::IsAssetInMemory("assets/builds/config/sounds.csv"));
    // A bundle asset is found by its bare file name as well as by its full path.
    EXPECT_TRUE(LoaderHelper::IsAssetInMemory("sounds.csv"));
    EXPECT_TRUE(LoaderHelper::IsAssetInMemory("Resources/ui/icon.png"));
    EXPECT_FALSE(LoaderHelper::IsAssetInMemory("ui/missing.png"));
    EXPECT_FALSE(LoaderHelper::IsAssetInMemory(""));
}

TEST_F(LoaderHelperTest, ServerConfigAndJsonFailures) {
    // Four cases: a good record, JSON that is cut short, a member of the wrong type, and valid
    // JSON that is an array where an object is needed.
    Bundle("config.assetbundle",
           {{"assets/builds/config/server_config.json", R"({"DownloadServerPath": "https://x"})"},
            {"assets/builds/config/broken.json", R"({"DownloadServerPath": )"},
            {"assets/builds/config/typed.json", R"({"DownloadServerPath": 5})"},
            {"assets/builds/config/list.json", R"([1, 2])"}});
    auto config = ServerConfig::GetDefault();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->DownloadServerPath, "https://x");

    EXPECT_FALSE(ServerConfig::Get("missing.json"));
    EXPECT_FALSE(ServerConfig::Get("broken.json"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "broken.json is not valid JSON"));
    EXPECT_FALSE(ServerConfig::Get("list.json"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "list.json does not fit"));

    // A member of the wrong type does not fail the whole record: the object is returned with that
    // field empty and a warning logged. Callers therefore have to expect an empty path as well as
    // a null result.
    auto typed = ServerConfig::Get("typed.json");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->DownloadServerPath, "");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "DownloadServerPath is not a text"));
}

TEST_F(LoaderHelperTest, ScriptConfigsReadDataAssets) {
    // The volumes differ so that the value shows the source: 7 for the platform's own folder, 3
    // for the general default.
    Resource("Android/DemoSettings.asset", R"({"volume": 7})");
    Bundle("config.assetbundle", {{"assets/builds/config/demosettings.asset", R"({"volume": 3})"},
                                  {"assets/builds/config/broken.asset", R"({"loudness": 3})"}});
    auto fromBundle = ScriptConfig<DemoSettings>::GetDefault();
    ASSERT_TRUE(fromBundle);
    EXPECT_EQ(fromBundle->volume, 3);
    auto forPlatform = ScriptConfig<DemoSettings>::GetPlatformDefault();
    ASSERT_TRUE(forPlatform);
    EXPECT_EQ(forPlatform->volume, 7);
    // The JSON is valid but has no "volume", so from_json throws; the caller sees only a null
    // result and a logged error.
    EXPECT_FALSE(ScriptConfig<DemoSettings>::Get("broken.asset"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "broken.asset does not fit its record"));
}

}  // namespace
