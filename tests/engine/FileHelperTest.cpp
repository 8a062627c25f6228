/*
 * Checks the path rules of FileHelper first, on strings alone, and then its reading, writing and
 * listing on real files in a temporary folder. The file tests also look at the recent log lines,
 * because a refused name or a folder in the place of a file is reported there as well as by the
 * return value. That log is shared by the process, so the fixture empties it before each test.
 */
#include "engine/FileHelper.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"

using mx::FileHelper;

namespace {

TEST(FileHelperTest, IsSameFile) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Paths match when the shorter one equals the tail of the longer in whole components, ignoring
    // case. So "b/c.csv" fits "a/b/c.csv" but not "ab/c.csv", and an empty path fits only another
    // empty one.
    const Case cases[] = {
        {"a/b/c.csv", "b/c.csv", true},
        {"ab/c.csv", "b/c.csv", false},
        {"assets/builds/config/sounds.csv", "config/sounds.csv", true},
        {"assets/builds/config/sounds.csv", "sounds.csv", true},
        {"x/sounds.csv", "y/sounds.csv", false},
        {"Config.ASSETBUNDLE", "config.assetbundle", true},
        {"A/B/C.csv", "b/c.CSV", true},
        {"sounds.csv", "sounds", false},
        {"sounds.csv", "ounds.csv", false},
        {"same", "same", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileHelper::IsSameFile(c.a, c.b), c.same) << c.a << " vs " << c.b;
        // Asked both ways round, since the answer must not depend on which path is the longer.
        EXPECT_EQ(FileHelper::IsSameFile(c.b, c.a), c.same) << c.b << " vs " << c.a;
    }
}

TEST(FileHelperTest, NameChecker) {
    // Two dots are refused only as a whole component, so "x..y" passes.
    for (const char* good :
         {"a.txt", "a/b.csv", "Marivex-3d-Classic-GooglePlay/config.assetbundle", "x..y", ".hidden"}) {
        EXPECT_TRUE(FileHelper::IsSafeRelativePath(good)) << good;
    }
    // A backslash counts as a separator and a drive letter as an absolute path, on whatever
    // platform the test runs.
    for (const char* bad : {"", "/etc/passwd", "..", "../x", "a/../../x", "a/..", "a\\..\\x", "c:\\x"}) {
        EXPECT_FALSE(FileHelper::IsSafeRelativePath(bad)) << bad;
    }
    // The length of 3 carries the zero byte into the check. As a C string the name would end there
    // and look like plain "a".
    EXPECT_FALSE(FileHelper::IsSafeRelativePath(std::string_view("a\0b", 3)));
}

TEST(FileHelperTest, FileNameWithoutExtensionKeepsTheFolder) {
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("a/b/c.csv"), "a/b/c");
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("ui/icon.png"), "ui/icon");
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("builds_local"), "builds_local");
    // Only a dot in the last component starts an extension; this one belongs to the folder. With
    // several dots, as in the next case, just the last part goes.
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("a.b/c"), "a.b/c");
    EXPECT_EQ(FileHelper::GetFileNameWithoutExtension("x.tar.gz"), "x.tar");
}

class FileHelperFiles : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
    }
    bundle_test::TempFolder temp;
};

TEST_F(FileHelperFiles, SaveTextReplacesAndCreatesFolders) {
    const std::string file = (temp / "deep/er/note.txt").string();
    EXPECT_EQ(FileHelper::ReadText(file), "");
    EXPECT_FALSE(FileHelper::Exists(file));
    ASSERT_TRUE(FileHelper::SaveText(file, "first, longer text"));
    // Shorter than the first text, so leftover bytes would show if the old file were written over
    // without being cut.
    ASSERT_TRUE(FileHelper::SaveText(file, "second"));
    EXPECT_EQ(FileHelper::ReadText(file), "second");
    EXPECT_TRUE(FileHelper::Exists(file));
    // Nothing of the temp files stays behind.
    EXPECT_EQ(FileHelper::GetFiles((temp / "deep/er").string()), std::vector<std::string>{file});

    // This form takes a trusted folder and a relative name apart, and creates the missing "sub" on
    // the way.
    ASSERT_TRUE(FileHelper::SaveText(temp.path().string(), "sub/snap.json", "{}"));
    EXPECT_EQ(FileHelper::ReadText((temp / "sub/snap.json").string()), "{}");
}

TEST_F(FileHelperFiles, SaveTextRefusesUnsafeNames) {
    const std::string base = temp.path().string();
    EXPECT_FALSE(FileHelper::SaveText(base, "../escape.txt", "x"));
    EXPECT_FALSE(FileHelper::SaveText(base, "/tmp/abs.txt", "x"));
    EXPECT_FALSE(FileHelper::SaveText(base, "", "x"));
    // The folder argument is checked too: here the name is harmless but the folder climbs out with
    // "..".
    EXPECT_FALSE(FileHelper::SaveText(base + "/a/../..", "x.txt", "x"));
    EXPECT_FALSE(FileHelper::SaveText((temp / "a/../../escape.txt").string(), "x"));
    EXPECT_FALSE(FileHelper::SaveText("", "x"));
    // The place where both "../escape.txt" and "a/../../escape.txt" would have ended up, next to
    // the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path() / "escape.txt"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[File] refused"));
}

TEST_F(FileHelperFiles, GetFilesListsOnlyFilesSorted) {
    EXPECT_TRUE(FileHelper::GetFiles((temp / "missing").string()).empty());
    bundle_test::WriteFile(temp / "b.txt", "b");
    bundle_test::WriteFile(temp / "a.txt", "a");
    bundle_test::WriteFile(temp / "sub/c.txt", "c");
    // Written as b then a, so the order proves the sorting. Neither the folder "sub" nor the file
    // in it is listed.
    EXPECT_EQ(FileHelper::GetFiles(temp.path().string()),
              (std::vector<std::string>{(temp / "a.txt").string(), (temp / "b.txt").string()}));
}

}  // namespace

TEST_F(FileHelperFiles, AFolderWhereAFileBelongsIsNamedNotSilentlyIgnored) {
    std::filesystem::create_directories(temp.path() / "settings.json");
    mx::log::ClearRecent();
    // Filled beforehand to show that a failed read empties the output instead of leaving old
    // content for the caller to take as the file's.
    std::string out = "stale";
    EXPECT_FALSE(mx::FileHelper::ReadBytes(temp.path() / "settings.json", 1 << 20, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "settings.json is a folder, not a file"));
    // A missing file is no news.
    mx::log::ClearRecent();
    EXPECT_FALSE(mx::FileHelper::ReadBytes(temp.path() / "absent.json", 1 << 20, out));
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Warning, "absent.json"));
}
