#include "engine/PreferenceStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Log.hpp"
#include "engine/WallClock.hpp"

namespace {

namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mx-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        mx::log::SetConsole(true);
    }
    fs::path File() const { return dir_ / mx::PreferenceStore::kFileName; }

    // Runs SQL straight on the file, as a maintainer with the sqlite3 shell would.
    void RawSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    std::string RawTypeOf(const std::string& key) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string type =
            sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        sqlite3_close(db);
        return type;
    }

    fs::path dir_;
};

TEST_F(PreferenceStoreTest, OnlySavedChangesSurviveReopen) {
    const std::string odd("zero\0byte \xE9\xB1\xBC", 14);
    {
        auto store = mx::PreferenceStore::Open(dir_);
        store->SetString("name", odd);
        store->SetInt("coins", INT_MIN);
        store->SetString("", "empty key");
        ASSERT_TRUE(store->Save());
        store->SetString("unsaved", "x");
        store->SetInt("coins", 7);
    }
    auto store = mx::PreferenceStore::Open(dir_);
    EXPECT_EQ(store->GetString("name"), odd);
    EXPECT_EQ(store->GetInt("coins"), INT_MIN);
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(RawTypeOf("name"), "text");
    EXPECT_EQ(RawTypeOf("coins"), "integer");
}

// The child ends abruptly, without closing its store, as a killed game would.
TEST_F(PreferenceStoreTest, AnAbruptEndKeepsTheLastSave) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = mx::PreferenceStore::Open(dir_);
        store->SetString("a", "saved");
        store->Save();
        store->SetString("a", "never saved");
        store->SetString("b", "never saved");
        _exit(store.release() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    auto store = mx::PreferenceStore::Open(dir_);
    EXPECT_EQ(store->GetString("a"), "saved");
    EXPECT_FALSE(store->HasKey("b"));
}

TEST_F(PreferenceStoreTest, DeleteTakesEffectAtSave) {
    {
        auto store = mx::PreferenceStore::Open(dir_);
        store->SetString("a", "1");
        store->SetString("b", "2");
        ASSERT_TRUE(store->Save());
        store->DeleteKey("a");
        EXPECT_FALSE(store->HasKey("a"));
        ASSERT_TRUE(store->Save());
        store->SetString("c", "3");
        store->DeleteKey("c");  // set then deleted before any save: nothing reaches the file
        ASSERT_TRUE(store->Save());
        store->SetString("b", "2 again");
        store->DeleteKey("b");  // neither the set nor the delete is saved
    }
    auto store = mx::PreferenceStore::Open(dir_);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("b"), "2");
    EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(PreferenceStoreTest, KindsDoNotMix) {
    auto store = mx::PreferenceStore::Open(dir_);
    store->SetString("text", "12");
    store->SetInt("number", 12);
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetString("number", "fallback"), "fallback");
    EXPECT_EQ(store->GetInt("missing", 5), 5);
    EXPECT_TRUE(store->HasKey("text"));
    EXPECT_TRUE(store->HasKey("number"));
    store->SetInt("text", 3);  // a set replaces the kind too
    EXPECT_EQ(store->GetInt("text"), 3);
    EXPECT_EQ(store->GetString("text", "none"), "none");
}

TEST_F(PreferenceStoreTest, GarbageFileIsSetAsideAndAnEmptyStoreOpens) {
    const std::string garbage(4096, '\x5A');
    std::ofstream(File(), std::ios::binary) << garbage;
    std::ofstream(File().string() + "-wal", std::ios::binary) << "stale log";
    mx::WallClock::SetSource([] { return mx::DateTime::FromCivil(2026, 12, 27, 13, 5, 1); });

    auto store = mx::PreferenceStore::Open(dir_);
    mx::WallClock::SetSource({});
    EXPECT_FALSE(store->HasKey("anything"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "set aside"));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    EXPECT_NE(std::find(names.begin(), names.end(), "prefs.sqlite3.broken-20261227-130501"), names.end());
    std::ifstream in(dir_ / "prefs.sqlite3.broken-20261227-130501", std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_TRUE(kept.str() == garbage);

    store->SetInt("after", 1);
    ASSERT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(mx::PreferenceStore::Open(dir_)->GetInt("after"), 1);
}

TEST_F(PreferenceStoreTest, HandEditedRowsOfOtherKindsAreSkipped) {
    mx::PreferenceStore::Open(dir_)->Save();
    RawSql(
        "INSERT INTO prefs VALUES('real', 1.5), ('big', 4294967296), ('blob', x'00ff'), ('null', NULL),"
        "('ok', 'fine'), ('max', 2147483647)");
    auto store = mx::PreferenceStore::Open(dir_);
    EXPECT_FALSE(store->HasKey("real"));
    EXPECT_FALSE(store->HasKey("big"));
    EXPECT_FALSE(store->HasKey("blob"));
    EXPECT_FALSE(store->HasKey("null"));
    EXPECT_EQ(store->GetString("ok"), "fine");
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "big"));
}

TEST_F(PreferenceStoreTest, UnusableFolderGivesAMemoryOnlyStore) {
    std::ofstream(dir_ / "not-a-folder") << "x";
    auto store = mx::PreferenceStore::Open(dir_ / "not-a-folder" / "data");
    ASSERT_NE(store, nullptr);
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST_F(PreferenceStoreTest, CurrentIsClearedWhenItsStoreGoes) {
    auto store = mx::PreferenceStore::Open(dir_);
    mx::PreferenceStore::SetCurrent(store.get());
    EXPECT_EQ(mx::PreferenceStore::Current(), store.get());
    EXPECT_EQ(mx::PreferenceStore::Current()->DataDir(), dir_);
    store.reset();
    EXPECT_EQ(mx::PreferenceStore::Current(), nullptr);
}

}  // namespace
