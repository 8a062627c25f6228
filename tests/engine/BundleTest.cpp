/*
 * Checks how asset bundles are opened, searched, loaded from and unloaded, using zip archives
 * built by the bundle_test helpers. Most tests register a bundle through the static
 * mx::AssetBundles functions, ask it for typed assets, and read the log to see that a refusal was
 * reported. The loaded bundles and the recent log outlive a test, so the fixture resets both
 * beforehand, and some tests clear the log again where an earlier message could pass for the
 * expected one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/BytesAsset.hpp"
#include "engine/bundle/JsonAsset.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/bundle/SpriteAtlas.hpp"
#include "engine/bundle/TextAsset.hpp"

using namespace bundle_test;

namespace {

// The console is silenced because many tests provoke errors on purpose. Unloading before and after
// a test frees the bundle names, as a name still loaded would be refused. googletest makes a new
// fixture object for each test, so temp is a fresh folder each time.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        mx::AssetBundles::UnloadAll(true);
    }
    void TearDown() override { mx::AssetBundles::UnloadAll(true); }

    std::shared_ptr<mx::AssetBundle> Load(const Entries& entries,
                                          const std::string& name = "test.assetbundle") {
        return mx::AssetBundles::LoadFromMemory(ZipBytes(entries), name);
    }
    TempFolder temp;
};

TEST_F(BundleTest, NamesMatchFullPathOrFileNameInAnyCase) {
    auto bundle = Load({{"assets/builds/config/sounds.csv", "a,b"},
                        {"assets/builds/ui/Home_Scene.prefab", "{}"},
                        {"assets/builds/ui/icon.png", TinyPng()}});
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"assets/builds/config/sounds.csv",
                                        "assets/builds/ui/home_scene.prefab", "assets/builds/ui/icon.png"}));
    struct Case {
        const char* name;
        bool exact;
        bool broad;
    };
    // Exact matching takes the full path, the file name, or the file name without its extension.
    // Broad matching drops that last form but takes the tail of a path from a folder boundary:
    // config/sounds.csv matches, while ounds.csv starts inside a name and x/sounds.csv gives the
    // wrong folder.
    const Case cases[] = {
        {"assets/builds/config/sounds.csv", true, true},
        {"ASSETS/Builds/Config/SOUNDS.csv", true, true},
        {"sounds.csv", true, true},
        {"Sounds", true, false},
        {"home_scene.prefab", true, true},
        {"config/sounds.csv", false, true},
        {"x/sounds.csv", false, false},
        {"assets/builds/config/sounds", false, false},
        {"ounds.csv", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bundle->Contains(c.name), c.exact) << c.name;
        EXPECT_EQ(bundle->FindEntryBroad(c.name, nullptr) != mx::AssetBundle::npos, c.broad) << c.name;
    }
}

TEST_F(BundleTest, TypedLoadsPickEntriesOfTheirKind) {
    auto bundle =
        Load({{"assets/builds/ui/icon.csv", "not an image"}, {"assets/builds/ui/icon.png", TinyPng()}});
    ASSERT_TRUE(bundle);
    // Both entries answer to icon, so the asset type decides: text comes from the .csv, the sprite
    // from the .png. JsonAsset fits neither and gives null.
    auto text = bundle->LoadAsset<mx::TextAsset>("icon");
    auto sprite = bundle->LoadAsset<mx::Sprite>("icon");
    ASSERT_TRUE(text);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(text->text, "not an image");
    EXPECT_EQ(text->name, "icon");
    EXPECT_EQ(sprite->Width(), 2);
    EXPECT_EQ(sprite->Height(), 3);
    EXPECT_FALSE(bundle->LoadAsset<mx::JsonAsset>("icon"));
    // Loads are cached: the same name gives the same object.
    EXPECT_EQ(bundle->LoadAsset<mx::Sprite>("icon.png"), sprite);
}

TEST_F(BundleTest, BadEntriesAreRefusedAndTheRestLoads) {
    auto bundle = Load({{"/etc/abs.txt", "x"},
                        {"../up.txt", "x"},
                        {"a/../../b.txt", "x"},
                        {"win\\path.txt", "x"},
                        {"assets/builds/folder/", ""},
                        {"assets/builds/good.txt", "fine"}});
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(), std::vector<std::string>{"assets/builds/good.txt"});
    EXPECT_EQ(bundle->LoadAsset<mx::TextAsset>("good")->text, "fine");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "refused entry \"../up.txt\""));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "refused entry \"/etc/abs.txt\""));
}

TEST_F(BundleTest, UnreadableFilesAreReportedNotLoaded) {
    const std::string whole =
        ZipBytes({{"assets/builds/a.txt", std::string(4000, 'a')}, {"assets/builds/b.txt", "b"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A zip is read from its end, where a 22-byte end record closes it. Half the file has lost
    // that record, and cutting 10 bytes leaves it incomplete.
    const Case cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"cut before the end record", whole.substr(0, whole.size() - 10)},
        {"empty file", ""},
        {"not a zip", "hello, this is text"},
    };
    for (const Case& c : cases) {
        // Without this, the error of the previous case would satisfy the check.
        mx::log::ClearRecent();
        const auto file = temp / "broken.assetbundle";
        WriteFile(file, c.bytes);
        EXPECT_FALSE(mx::AssetBundles::LoadFromFile(file)) << c.what;
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[Assetbundle] cannot open")) << c.what;
        EXPECT_TRUE(mx::AssetBundles::GetAllLoadedAssetBundles().empty()) << c.what;
    }
    // An archive without entries (what the packer writes for an empty folder) is fine.
    WriteFile(temp / "empty.assetbundle", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // The 4-byte signature and 18 zero bytes form an end record that counts no entries, so this
    // opens as a bundle, where the zero-length file above is refused.
    auto empty = mx::AssetBundles::LoadFromFile(temp / "empty.assetbundle");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->EntryCount(), 0u);
}

TEST_F(BundleTest, EntryFailingItsCrcIsMissing) {
    const std::string payload(64, 'Q');
    // Stored, not deflated, so that the payload stands in the archive as written and can be found.
    std::string bytes =
        ZipBytes({{"assets/builds/a.txt", payload}, {"assets/builds/b.txt", "intact"}}, false);
    const std::size_t at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    // The length stays the same, so the archive still opens and lists the entry; the mismatch with
    // the stored checksum shows when the entry is read.
    bytes[at + 10] = 'X';
    auto bundle = mx::AssetBundles::LoadFromMemory(bytes, "crc.assetbundle");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("a.txt"));
    EXPECT_FALSE(bundle->LoadAsset<mx::TextAsset>("a.txt"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "\"assets/builds/a.txt\" is damaged: CRC error"));
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "No error"));
    ASSERT_TRUE(bundle->LoadAsset<mx::TextAsset>("b.txt"));
    EXPECT_EQ(bundle->LoadAsset<mx::TextAsset>("b.txt")->text, "intact");
}

TEST_F(BundleTest, TwoEntriesOfOneNameAreSaidToBeThat) {
    // WriteZip replaces an entry when a name comes twice, so the pair is made by hand. Index 14 is
    // just past assets/builds/, where b becomes a; the name keeps its length, so the archive's
    // offsets stay right. A renamed spot no longer matches, so the next search moves on.
    std::string bytes = ZipBytes({{"assets/builds/a.txt", "one"}, {"assets/builds/b.txt", "two"}}, false);
    // Rename the second entry in its local header and in the central directory.
    for (std::size_t at = bytes.find("assets/builds/b.txt"); at != std::string::npos;
         at = bytes.find("assets/builds/b.txt", at))
        bytes[at + 14] = 'a';
    mx::log::ClearRecent();
    EXPECT_FALSE(mx::AssetBundles::LoadFromMemory(bytes, "twice.assetbundle"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "two entries have the same name"));
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "File already exists"));
}

TEST_F(BundleTest, EntryOverTheSizeLimitIsMissing) {
    // One byte over the limit. Zeros deflate to very little, so the archive itself stays small.
    auto bundle = Load({{"assets/builds/huge.bytes", std::string(mx::AssetBundle::kMaxEntryBytes + 1, '\0')},
                        {"assets/builds/small.bytes", "ok"}});
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("huge.bytes"));
    EXPECT_FALSE(bundle->LoadAsset<mx::BytesAsset>("huge.bytes"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "over the"));
    EXPECT_TRUE(bundle->LoadAsset<mx::BytesAsset>("small.bytes"));
}

TEST_F(BundleTest, HeldAssetsSurviveUnload) {
    auto bundle =
        Load({{"assets/builds/t.txt", "kept"}, {"assets/builds/i.png", TinyPng()}}, "held.assetbundle");
    ASSERT_TRUE(bundle);
    auto text = bundle->LoadAsset<mx::TextAsset>("t");
    auto sprite = bundle->LoadAsset<mx::Sprite>("i");
    ASSERT_TRUE(text && sprite);
    // The first round unloads the bundle that text and sprite came from, with true; the second
    // unloads its replacement, with false. The test still holds the bundle pointer after each
    // unload, and loads through it must then give null.
    for (bool all : {true, false}) {
        mx::AssetBundles::Unload(bundle, all);
        EXPECT_FALSE(bundle->IsLoaded());
        EXPECT_FALSE(mx::AssetBundles::Find("held.assetbundle"));
        EXPECT_FALSE(bundle->LoadAsset<mx::TextAsset>("t"));
        bundle = Load({{"assets/builds/t.txt", "again"}}, "held.assetbundle");  // the name is free again
        ASSERT_TRUE(bundle);
    }
    // The test lets go of the bundle before the sweeps below, so text and sprite have to live on
    // through the pointers held here.
    bundle.reset();
    mx::AssetBundles::UnloadAll(true);
    mx::AssetBundles::UnloadUnusedAssets();
    EXPECT_EQ(text->text, "kept");
    ASSERT_NE(sprite->Surface(), nullptr);
    EXPECT_EQ(sprite->Width(), 2);
}

TEST_F(BundleTest, SecondBundleOfTheSameNameIsRefused) {
    // The returned pointer is dropped at once, yet the name stays taken: the list of loaded
    // bundles holds its own reference.
    ASSERT_TRUE(Load({{"a.txt", "1"}}, "same.assetbundle"));
    EXPECT_FALSE(Load({{"a.txt", "2"}}, "same.assetbundle"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "same.assetbundle is already loaded"));
    EXPECT_EQ(mx::AssetBundles::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(BundleTest, AFolderLoadsItsBundlesInNameOrderSkippingLoadedOnes) {
    WriteZip(temp / "b.assetbundle", {{"x.txt", "from b"}});
    WriteZip(temp / "a.assetbundle", {{"x.txt", "from a"}});
    WriteZip(temp / "c.assetbundle", {{"y.txt", "c"}});
    WriteZip(temp / "notes.zip", {{"x.txt", "not a bundle"}});
    ASSERT_TRUE(mx::AssetBundles::LoadFromFile(temp / "c.assetbundle"));
    mx::log::ClearRecent();
    // Counts a and b; c is passed over without an error as it is already loaded, and notes.zip is
    // not taken for a bundle.
    EXPECT_EQ(mx::AssetBundles::LoadFolder(temp.path()), 2);
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "already loaded"));
    std::vector<std::string> names;
    for (const auto& b : mx::AssetBundles::GetAllLoadedAssetBundles()) names.push_back(b->Name());
    // The list keeps load order: c was opened by hand, then the folder added a before b although b
    // was written first.
    EXPECT_EQ(names, (std::vector<std::string>{"c.assetbundle", "a.assetbundle", "b.assetbundle"}));
    EXPECT_EQ(mx::AssetBundles::LoadFolder(temp.path()), 0);
    EXPECT_EQ(mx::AssetBundles::LoadFolder(temp / "missing"), 0);
}

TEST_F(BundleTest, JsonThatDoesNotParseIsLoggedAndMissing) {
    auto bundle =
        Load({{"assets/builds/bad.json", "{\"a\": "}, {"assets/builds/good.json", "{\"b\": 1, \"a\": 2}"}});
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadAsset<mx::JsonAsset>("bad"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "bad.json is not valid JSON"));
    auto good = bundle->LoadAsset<mx::JsonAsset>("good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->json.dump(), "{\"b\":1,\"a\":2}");  // key order as written
}

TEST_F(BundleTest, AtlasTakesItsSpritesFromTheSameBundle) {
    auto bundle =
        Load({{"assets/builds/ui/a.png", TinyPng()},
              {"assets/builds/ui/b.png", TinyPng()},
              {"assets/builds/ui/icons.spriteatlas",
               R"({"sprites": {"first": "a.png", "second": "assets/builds/ui/b.png", "gone": "nope.png"}})"},
              {"assets/builds/ui/broken.spriteatlas", R"({"frames": []})"}});
    ASSERT_TRUE(bundle);
    auto atlas = bundle->LoadAsset<mx::SpriteAtlas>("icons.spriteatlas");
    ASSERT_TRUE(atlas);
    // A sprite may be given by file name or by full path. The one not in the bundle is left out
    // with a warning, and the atlas still loads with the other 2.
    EXPECT_EQ(atlas->SpriteCount(), 2u);
    ASSERT_TRUE(atlas->GetSprite("second"));
    EXPECT_EQ(atlas->GetSprite("first"), bundle->LoadAsset<mx::Sprite>("a"));
    EXPECT_FALSE(atlas->GetSprite("gone"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "sprite \"gone\""));
    EXPECT_FALSE(bundle->LoadAsset<mx::SpriteAtlas>("broken"));
}

// Seeded damage anywhere in an archive: each copy either fails to open with a report, or
// opens and answers every load with an asset or nothing; none crashes.
TEST_F(BundleTest, SeededCorruptionNeverCrashes) {
    const std::string whole =
        ZipBytes({{"assets/builds/config/table.csv", "a,b,c\n1,2,3\n"},
                  {"assets/builds/ui/icon.png", TinyPng()},
                  {"assets/builds/ui/doc.json", R"({"k": [1, 2, 3]})"},
                  {"assets/builds/ui/icons.spriteatlas", R"({"sprites": {"i": "icon.png"}})"}});
    // A fixed seed gives the same sequence of draws on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&state] {
        // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat soon, so
        // the shift drops 8 of them before the % below.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int opened = 0;
    for (int round = 0; round < 200; ++round) {
        std::string bytes = whole;
        const int flips = 1 + static_cast<int>(next() % 4);
        // Since C++17 the right side is evaluated first, so each flip draws the value and then the
        // position. The value can equal the byte already there, so a flip may change nothing.
        for (int f = 0; f < flips; ++f) bytes[next() % bytes.size()] = static_cast<char>(next() & 0xff);
        mx::log::ClearRecent();
        auto bundle = mx::AssetBundle::OpenMemory(bytes, "damaged.assetbundle");
        if (!bundle) {
            EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[Assetbundle] cannot open"));
            continue;
        }
        ++opened;
        // Names are taken from the damaged archive itself, so altered ones are asked for too. The
        // results are dropped, since null is a fair answer here.
        for (const std::string& name : bundle->GetAllAssetNames()) {
            bundle->LoadAsset<mx::BytesAsset>(name);
            bundle->LoadAsset<mx::TextAsset>(name);
            bundle->LoadAsset<mx::JsonAsset>(name);
            bundle->LoadAsset<mx::Sprite>(name);
            bundle->LoadAsset<mx::SpriteAtlas>(name);
        }
    }
    EXPECT_GT(opened, 0);  // damage inside entries is reached too, not only at open
}

}  // namespace
