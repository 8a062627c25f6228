/*
 * Checks two kinds of single instance: a plain service created on first use, and a record that is
 * loaded from the preference store as JSON. A record travels from Get through FlushData into the
 * store, and only the store's Save carries it over a restart. Text that cannot be read gives a
 * fresh record, and a copy of that text goes into the "unreadable" folder under a name built from
 * key and clock. The instances are static, so tests reset them to keep one from seeing another's
 * data.
 */
#include "framework/SingletonData.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/WallClock.hpp"
#include "framework/PlayerPrefsHelper.hpp"
#include "framework/SingletonClass.hpp"
#include "framework/StringExtension.hpp"
#include "framework/TempStore.hpp"

namespace {

class CountedService : public SingletonClass<CountedService> {
public:
    static constexpr std::string_view TypeName = "CountedService";
    // Counts constructions. Atomic because the constructor may run on whichever thread asks first.
    static inline std::atomic<int> made{0};
    CountedService() { ++made; }
    int value = 0;
};

TEST(SingletonClassTest, OneInstanceEvenWhenFirstAskedFromManyThreads) {
    CountedService::ResetForTests();
    CountedService::made = 0;
    std::vector<std::thread> threads;
    // Sized in advance, so each thread writes its own element and no lock is needed.
    std::vector<CountedService*> seen(8);
    // i is captured by value, because the loop changes it while the threads run.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &CountedService::Get(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(CountedService::made.load(), 1);
    for (auto* p : seen) EXPECT_EQ(p, &CountedService::Get());

    CountedService::Get().value = 5;
    CountedService::ResetForTests();
    EXPECT_FALSE(CountedService::HasInstance());
    EXPECT_EQ(CountedService::Get().value, 0);
    EXPECT_EQ(CountedService::made.load(), 2);
    CountedService::ResetForTests();
}

// A small saved record, serialised by hand.
struct ShopRecord : SingletonData<ShopRecord> {
    // Serves as the key in the preference store and as the start of the name of a kept copy.
    static constexpr std::string_view TypeName = "ShopRecord";
    int coins = 0;
    std::string last_item;
};

// ordered_json keeps the fields in the order written here, which lets a test compare the stored
// text literally.
void to_json(nlohmann::ordered_json& j, const ShopRecord& r) {
    j = nlohmann::ordered_json{{"coins", r.coins}, {"last_item", r.last_item}};
}
// at throws when a field is missing and get_to when its type does not fit; this is how incomplete
// or mistyped records come to count as unreadable.
void from_json(const nlohmann::ordered_json& j, ShopRecord& r) {
    j.at("coins").get_to(r.coins);
    j.at("last_item").get_to(r.last_item);
}

class SingletonDataTest : public TempStore {
protected:
    void SetUp() override {
        TempStore::SetUp();
        // Dropped after the new store is in place, so the first Get of the test reads from that
        // store.
        ShopRecord::ResetForTests();
    }
    void TearDown() override {
        ShopRecord::ResetForTests();
        mx::WallClock::SetSource({});
        TempStore::TearDown();
    }
    // Stands for a restart of the process on the same data folder.
    void Restart() {
        // The record goes first, then the store is opened again from disk; whatever was not saved
        // is lost, as in a real restart.
        ShopRecord::ResetForTests();
        Reopen();
    }
    std::vector<std::string> KeptCopies() {
        std::vector<std::string> texts;
        // With an error code, a folder that does not exist yields an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "unreadable", ec)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(e.path().filename().string() + ":" + s.str());
        }
        // The order of a directory listing is unspecified, so it is sorted to make comparisons
        // stable.
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

TEST_F(SingletonDataTest, FlushedRecordIsReadBackAfterASavedRestartOnly) {
    EXPECT_EQ(ShopRecord::Get().coins, 0);
    ShopRecord::Get().coins = 42;
    ShopRecord::Get().last_item = "\xE9\xB1\xBC";
    ShopRecord::Get().FlushData();
    EXPECT_EQ(PlayerPrefsHelper::GetString("ShopRecord"), "{\"coins\":42,\"last_item\":\"\xE9\xB1\xBC\"}");

    Restart();  // FlushData alone does not write to storage
    EXPECT_EQ(ShopRecord::Get().coins, 0);

    ShopRecord::Get().coins = 7;
    ShopRecord::Get().FlushData();
    ASSERT_TRUE(store_->Save());
    Restart();
    EXPECT_EQ(ShopRecord::Get().coins, 7);
    EXPECT_TRUE(KeptCopies().empty());
}

TEST_F(SingletonDataTest, UnreadableTextGivesAFreshRecordAndIsKeptAside) {
    // A fixed clock makes the file name of the kept copy predictable.
    mx::WallClock::SetSource([] { return mx::DateTime::FromCivil(2026, 12, 27, 13, 5, 1); });
    struct Case {
        std::string stored;  // as it sits in the store
        std::string kept;    // what the kept copy must hold
    };
    // One case for each stage that can fail: Base64, JSON syntax, a list in place of an object, a
    // wrong field type and a missing field. Only the first is kept as stored; the others are kept
    // in decoded form, which is easier to read.
    const Case cases[] = {
        {"not base64 at all", "not base64 at all"},
        {StringExtension::TOBase64("not json"), "not json"},
        {StringExtension::TOBase64("[1,2]"), "[1,2]"},
        {StringExtension::TOBase64(R"({"coins":"many","last_item":""})"),
         R"({"coins":"many","last_item":""})"},
        {StringExtension::TOBase64(R"({"coins":1})"), R"({"coins":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        ShopRecord::ResetForTests();
        std::error_code ec;
        // Copies from the previous case would otherwise add to the list and push this one to a
        // numbered name.
        std::filesystem::remove_all(dir_ / "unreadable", ec);
        store_->SetString("ShopRecord", c.stored);

        // In the last case coins is read as 1 before the missing last_item throws; the half-filled
        // record must be discarded, not returned.
        EXPECT_EQ(ShopRecord::Get().coins, 0);
        EXPECT_EQ(store_->GetString("ShopRecord"), c.stored);  // untouched until the next flush
        EXPECT_EQ(KeptCopies(), std::vector<std::string>{"ShopRecord-20261227-130501.txt:" + c.kept});
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "ShopRecord-20261227-130501.txt"));
    }
}

TEST_F(SingletonDataTest, KeptCopiesNeverReplaceEachOther) {
    mx::WallClock::SetSource([] { return mx::DateTime::FromCivil(2026, 12, 27, 13, 5, 1); });
    store_->SetString("ShopRecord", StringExtension::TOBase64("first"));
    ShopRecord::Get();
    Restart();
    store_->SetString("ShopRecord", StringExtension::TOBase64("second"));
    ShopRecord::Get();
    // Both copies fall in the same second, so the later one gets "-2". It sorts first because '-'
    // comes before '.' in ASCII.
    EXPECT_EQ(KeptCopies(), (std::vector<std::string>{"ShopRecord-20261227-130501-2.txt:second",
                                                      "ShopRecord-20261227-130501.txt:first"}));
}

TEST(UnreadableTextTest, KeysBecomeSafeFileNames) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mx-unreadable-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the path may only be taken from pattern after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    mx::WallClock::SetSource([] { return mx::DateTime::FromCivil(2026, 1, 2, 3, 4, 5); });
    const auto file = KeepUnreadableIn(dir, "../a/b", "x");
    mx::WallClock::SetSource({});
    // The slashes become underscores while the dots stay, so a key such as "../a/b" cannot lead
    // out of the folder.
    EXPECT_EQ(file, dir / "unreadable" / ".._a_b-20260102-030405.txt");
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove_all(dir);
}

}  // namespace
