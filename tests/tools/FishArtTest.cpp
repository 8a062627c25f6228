/*
 * Checks the fish art tool from two sides. The first test runs the built program twice on the
 * shipped document, compares the two output trees byte for byte, then parses each skeleton with
 * the engine's loader and looks for the animations its kind needs. The second hands broken
 * documents straight to FishArt::Files and expects no files and a fitting message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "FishArt.hpp"
#include "ToolTestSupport.hpp"
#include "engine/Log.hpp"
#include "engine/skeleton/SkeletonData.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kDocument = fs::path(MX_SOURCE_DIR) / "assets/fish/fish_art.json";

TEST(FishArtTest, EveryFishAndPlantOfTheDocumentIsDrawnTheSameWayEachRun) {
    const fs::path a = fs::temp_directory_path() / "mx-fish-art-a";
    const fs::path b = fs::temp_directory_path() / "mx-fish-art-b";
    // The folder names are fixed, so files left by an earlier run would otherwise be counted with
    // the new ones.
    fs::remove_all(a);
    fs::remove_all(b);
    const std::string tool = "tools/fish_art/fish_art";
    ASSERT_EQ(tooltest::RunTool(tool, {"--art", kDocument.string(), "--out", a.string()}), 0);
    ASSERT_EQ(tooltest::RunTool(tool, {"--art", kDocument.string(), "--out", b.string()}), 0);
    const auto files = tooltest::FileTree(a);
    EXPECT_EQ(files, tooltest::FileTree(b)) << "no clock or chance in the art";
    std::set<std::string> fish_bundles;
    int skeletons = 0;
    for (const auto& [path, text] : files) {
        // The part before the first slash is the bundle: "fish_7/a/b.png" gives "fish_7".
        fish_bundles.insert(path.substr(0, path.find('/')));
        if (!path.ends_with(".skeleton.json")) continue;
        SCOPED_TRACE(path);
        ++skeletons;
        mx::log::ClearRecent();
        auto rig = mx::SkeletonData::ParseRig(text, path);
        // A null rig has to end the test here, because the animation lookups below go through the
        // pointer.
        ASSERT_NE(rig, nullptr) << "every rig the tool writes is one the engine takes";
        const bool plant = path.find("/plants/") != std::string::npos;
        // Save-the-fish's fish in their net: the net's sway and its cut as well.
        const bool netted = path.starts_with("save_fish_");
        std::set<std::string> wanted =
            plant ? std::set<std::string>{"sway"} : std::set<std::string>{"youdong1", "youdong2", "dianji_fangda"};
        // A netted fish needs these two on top of the three swimming and tapping ones, five in
        // all.
        if (netted) wanted.insert({"idle", "jiandao"});
        for (const std::string& name : wanted) EXPECT_NE(rig->FindAnimation(name), nullptr) << name;
    }
    // The exact total of 55 also keeps an empty output from passing, since the loop above would
    // then check nothing. The bundles of the 45 fish and the 3 netted ones are named below, which
    // leaves 7 for the plants.
    EXPECT_EQ(skeletons, 45 + 3 + 7);
    for (int i = 1; i <= 45; ++i) EXPECT_TRUE(fish_bundles.count("fish_" + std::to_string(i))) << i;
    for (const char* id : {"13", "28", "43"}) EXPECT_TRUE(fish_bundles.count(std::string("save_fish_") + id)) << id;
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(FishArtTest, ADocumentThatCannotBeDrawnSaysWhy) {
    struct Case {
        const char* document;
        const char* says;
    };
    // `says` is a fragment of the expected message, so the wording around it can change freely.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"fishes": [{"id": "1", "rig": "eel", "body": [200, 100]}]})", "rig \"eel\""},
        {R"({"fishes": [{"id": "../1", "rig": "tang", "body": [200, 100]}]})", "no id"},
        {R"({"fishes": [{"id": "1", "rig": "tang", "body": [200, 100], "colors": {"back": "red"}}]})",
         "#rrggbb"},
        {R"({"fishes": [{"id": "1", "rig": "tang", "body": [2, 1]}]})", "sensible size"},
        {R"({"fishes": [{"id": "1", "rig": "tang", "body": [200, 100]}, {"id": "1", "rig": "dart", "body": [200, 60]}]})",
         "appears twice"},
        {R"({"plants": [{"id": "kelp", "bundle": "../aquarium_001"}]})", "plain"},
    };
    for (const Case& c : cases) {
        std::string error;
        // One bad item must empty the whole result: in the repeated id case the first fish is
        // valid, and still no file may come back.
        EXPECT_TRUE(FishArt::Files(c.document, error).empty()) << c.document;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
