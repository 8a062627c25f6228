/*
 * Checks a key-value store kept in a SQLite file: sets and deletes act in memory at once and reach
 * the file at Save, and Open reads the file back. Each test has its own temporary folder, and
 * several close one store and open another there, or go round the store with plain SQLite calls
 * and byte reads, to see what the disk holds. A damaged file is set aside and an empty store takes
 * its place, while a healthy file that cannot be written at the moment stays untouched and the
 * store runs in memory. Rows of types the store does not serve are skipped, but can be kept as
 * copies under new keys.
 */
#include "engine/PreferenceStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "FaultyVfs.hpp"
#include "engine/Log.hpp"
#include "engine/WallClock.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and an empty recent log, so neither files nor messages carry
// over from the test before.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mx-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the buffer must be writable and holds the
        // real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, so the console setting below is
        // still restored.
        fs::remove_all(dir_, ec);
        mx::log::SetConsole(true);
    }
    fs::path File() const { return dir_ / mx::PreferenceStore::kFileName; }

    // Runs SQL straight on the file, as a maintainer with the sqlite3 shell would.
    void RawSql(const std::string& sql) {
        sqlite3* db = nullptr;
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        // Freed only after the message has been streamed above. On success the pointer is null,
        // which sqlite3_free accepts.
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // Returns the type SQLite itself reports for the stored value, or empty text when no row has
    // the key. It opens its own connection, so it sees only what was saved.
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
    // The length is given because the literal holds a zero byte, where a plain C string would end.
    // The 14 counts the 13 bytes written out and the literal's own terminator, so the value ends
    // in a zero byte too.
    const std::string odd("zero\0byte \xE9\xB1\xBC", 14);
    {
        auto store = mx::PreferenceStore::Open(dir_);
        store->SetString("name", odd);
        store->SetInt("coins", INT_MIN);
        store->SetString("", "empty key");
        ASSERT_TRUE(store->Save());
        // These two sets come after the save, and the store then goes out of scope. Closing does
        // not save, so the reopened store has INT_MIN for coins, not 7.
        store->SetString("unsaved", "x");
        store->SetInt("coins", 7);
    }
    auto store = mx::PreferenceStore::Open(dir_);
    EXPECT_EQ(store->GetString("name"), odd);
    EXPECT_EQ(store->GetInt("coins"), INT_MIN);
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_FALSE(store->HasKey("unsaved"));
    // The zero bytes inside the value do not turn it into a blob.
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
        // _exit runs no destructors or exit handlers, so the child neither closes its store nor
        // reaches TearDown, which would remove the folder the parent still needs.
        _exit(store.release() ? 0 : 1);
    }
    int status = 0;
    // Waiting also makes sure the child is gone before the parent opens the same file.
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
        // The last save left b as "2", so that is what the reopened store must return.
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
    // Text that looks like a number is not converted: a key of the other kind gives the caller's
    // fallback, just as a missing key does. HasKey still reports it, since it ignores the kind.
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
    // A leftover log beside the bad file must not stop the new store from opening or saving.
    std::ofstream(File().string() + "-wal", std::ios::binary) << "stale log";
    // The set-aside file takes its suffix from the clock, down to the second, so the clock is
    // pinned while the store opens to make the name predictable.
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
    // The copy must match byte for byte. Comparing to a bool keeps a mismatch from printing 4096
    // bytes.
    EXPECT_TRUE(kept.str() == garbage);

    store->SetInt("after", 1);
    ASSERT_TRUE(store->Save());
    // The first store is closed before the second opens, so the value has to come from the file.
    store.reset();
    EXPECT_EQ(mx::PreferenceStore::Open(dir_)->GetInt("after"), 1);
}

TEST_F(PreferenceStoreTest, HandEditedRowsOfOtherKindsAreSkipped) {
    // Opening and saving without any change is enough to create the file and its prefs table,
    // which the INSERT below needs.
    mx::PreferenceStore::Open(dir_)->Save();
    // 4294967296 is 2 to the power 32 and does not fit an int, so its row is skipped with a
    // warning that names the key. 2147483647 is INT_MAX, the largest value still accepted.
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
    // A regular file stands where a parent folder is needed, so the data folder cannot be created
    // whatever rights the user has.
    std::ofstream(dir_ / "not-a-folder") << "x";
    auto store = mx::PreferenceStore::Open(dir_ / "not-a-folder" / "data");
    ASSERT_NE(store, nullptr);
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
    // Save reports the failure but leaves the values in memory readable.
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST_F(PreferenceStoreTest, CurrentIsClearedWhenItsStoreGoes) {
    auto store = mx::PreferenceStore::Open(dir_);
    mx::PreferenceStore::SetCurrent(store.get());
    EXPECT_EQ(mx::PreferenceStore::Current(), store.get());
    EXPECT_EQ(mx::PreferenceStore::Current()->DataDir(), dir_);
    store.reset();
    // The store clears the global pointer as it is destroyed, so Current never hands out a
    // dangling one here.
    EXPECT_EQ(mx::PreferenceStore::Current(), nullptr);
}

}  // namespace

namespace {

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, which
// is why the caller checks that its first snapshot is not empty.
std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A healthy store that cannot be used this run is read if it can be, never written and
// never set aside: the next normal start reads it as it was.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeWrittenNowIsLeftAsItIs) {
    // The faulty file layer must be registered before a store can be opened with its name.
    faulty_vfs::Register();
    {
        auto store = mx::PreferenceStore::Open(dir_);
        store->SetString("record", "the player's record");
        ASSERT_TRUE(store->Save());
    }
    const std::string before = FileBytes(File());
    ASSERT_FALSE(before.empty());

    struct Case {
        const char* what;
        faulty_vfs::Fault fault;
        bool locked;
    };
    const Case cases[] = {
        {"disk full", faulty_vfs::Fault::Full, false},
        {"read-only", faulty_vfs::Fault::ReadOnly, false},
        {"held by another process", faulty_vfs::Fault::None, true},
    };
    for (const Case& c : cases) {
        mx::log::ClearRecent();
        sqlite3* holder = nullptr;
        if (c.locked) {
            // Another game on the same folder, in the middle of its own write.
            ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
            // BEGIN EXCLUSIVE takes the lock at once instead of at the first write, so it is
            // already held when the store tries to open.
            ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
        }
        // Set before Open, so the store meets the fault while opening and not only at Save.
        faulty_vfs::Current() = c.fault;
        mx::PreferenceStore::OpenOptions options;
        // A short wait keeps the locked case quick, since its holder does not let go until the
        // store is gone.
        options.busy_wait = std::chrono::milliseconds(50);
        // The locked case needs no faulty layer: a null name selects SQLite's default one.
        options.vfs = c.fault == faulty_vfs::Fault::None ? nullptr : faulty_vfs::kName;
        auto store = mx::PreferenceStore::Open(dir_, options);
        ASSERT_NE(store, nullptr) << c.what;
        EXPECT_TRUE(store->InMemory()) << c.what;
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "will be read at the next start")) << c.what;
        EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, "set aside")) << c.what;
        // The game plays on in memory; saving changes nothing on disk.
        store->SetString("record", "a fresh record");
        EXPECT_EQ(store->GetString("record"), "a fresh record") << c.what;
        EXPECT_FALSE(store->Save()) << c.what;
        // The store goes while the fault or lock still stands, so its closing is tested under the
        // same condition. Only then is the fault lifted and the holder closed, or the normal open
        // below would meet them again.
        store.reset();
        faulty_vfs::Current() = faulty_vfs::Fault::None;
        if (holder) sqlite3_close(holder);

        // Compared before the normal open below, so any change could only come from the store
        // under test.
        EXPECT_EQ(FileBytes(File()), before) << c.what << ": the file changed";
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".broken"), std::string::npos) << c.what;
        EXPECT_EQ(mx::PreferenceStore::Open(dir_)->GetString("record"), "the player's record") << c.what;
    }
}

TEST_F(PreferenceStoreTest, DamagedStoresAreStillSetAside) {
    {
        auto store = mx::PreferenceStore::Open(dir_);
        // 200 values of 100 bytes are at least 20,000 bytes, enough to fill more than the two
        // 4096-byte blocks that the damage below relies on.
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store->Save());
    }
    const std::string whole = FileBytes(File());
    ASSERT_GT(whole.size(), 8192u);
    struct Case {
        const char* what;
        std::string bytes;
        // When set, this SQL builds the file and the bytes are ignored.
        const char* sql = nullptr;
    };
    std::string bad_page = whole;
    // Overwrites bytes 4196 to 8191 and leaves the first 4096 alone. The file header stays valid,
    // so the damage shows only when the content behind it is read.
    for (std::size_t i = 4096 + 100; i < 8192; ++i) bad_page[i] = '\x5A';
    const Case cases[] = {
        {"zero bytes", ""},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"a damaged page", bad_page},
        {"prefs is a view", "", "CREATE TABLE other(a); CREATE VIEW prefs AS SELECT 1 AS key, 2 AS value"},
        {"prefs of another shape", "", "CREATE TABLE prefs(name, data)"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so a file set aside by the case before cannot
        // affect it.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        mx::log::ClearRecent();
        if (c.sql) {
            RawSql(c.sql);
        } else {
            std::ofstream(File(), std::ios::binary) << c.bytes;
        }
        auto store = mx::PreferenceStore::Open(dir_);
        // Unlike a full or locked disk, damage leads to a fresh store on disk that can be saved
        // to. Nothing is salvaged, not even from the half left by truncation.
        EXPECT_FALSE(store->InMemory()) << c.what;
        EXPECT_FALSE(store->HasKey("key1")) << c.what;
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "damaged store set aside")) << c.what;
        store->SetInt("after", 1);
        EXPECT_TRUE(store->Save()) << c.what;
    }
}

TEST_F(PreferenceStoreTest, KeptCopiesKeepTheirTypeAndOnlyTheNewestFiveStay) {
    mx::PreferenceStore::Open(dir_)->Save();
    RawSql("INSERT INTO prefs VALUES('blob', x'00ff'), ('null', NULL), ('big', 4294967296), ('real', 1.5)");
    auto store = mx::PreferenceStore::Open(dir_);
    for (const char* key : {"blob", "null", "big", "real"}) {
        EXPECT_EQ(store->KindOf(key), mx::PreferenceStore::Kind::Other) << key;
        // KeepAside returns the key of the copy: the old key, then .unreadable. and a suffix.
        const std::string kept = store->KeepAside(key);
        EXPECT_TRUE(kept.starts_with(std::string(key) + ".unreadable.")) << kept;
    }
    // The explicit length is needed because the first byte is zero.
    EXPECT_EQ(store->RawBytes("blob"), std::string("\0\xff", 2));
    // Replacing the value after its copy was taken must not change the copy; both are checked in
    // the file below.
    store->SetString("blob", "replaced");
    // Seven copies, "bad 0" to "bad 6", are made of one key. With a limit of five the two oldest
    // go, which leaves 2 to 6. The single copies of the other keys stay, so the limit counts each
    // key on its own.
    for (int i = 0; i < 7; ++i) {
        store->SetString("record", "bad " + std::to_string(i));
        store->KeepAside("record");
    }
    ASSERT_TRUE(store->Save());
    store.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Returns the first column of each row as text. The queries below never select a NULL, so each
    // row has text to build a string from.
    auto query = [db](const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return rows;
    };
    // The pattern needs the .unreadable. part, so the replaced blob row itself does not match.
    EXPECT_EQ(query("SELECT typeof(value) FROM prefs WHERE key LIKE 'blob.unreadable.%'"),
              std::vector<std::string>{"blob"});
    EXPECT_EQ(query("SELECT typeof(value) FROM prefs WHERE key LIKE 'null.unreadable.%'"),
              std::vector<std::string>{"null"});
    EXPECT_EQ(query("SELECT value FROM prefs WHERE key LIKE 'big.unreadable.%'"),
              std::vector<std::string>{"4294967296"});
    EXPECT_EQ(query("SELECT typeof(value) FROM prefs WHERE key LIKE 'real.unreadable.%'"),
              std::vector<std::string>{"real"});
    EXPECT_EQ(query("SELECT value FROM prefs WHERE key = 'blob'"), std::vector<std::string>{"replaced"});
    // Sorting by key gives the copies in the order they were made, so their suffixes must sort as
    // text in that order.
    EXPECT_EQ(query("SELECT value FROM prefs WHERE key LIKE 'record.unreadable.%' ORDER BY key"),
              (std::vector<std::string>{"bad 2", "bad 3", "bad 4", "bad 5", "bad 6"}));
    sqlite3_close(db);
}

}  // namespace
