/*
 * Checks how PlayerPrefsHelper keeps text in the current preference store: encoded as Base64 on
 * the way in, decoded and checked on the way out. The tests look at each value from both sides,
 * through the helper and through store_, the raw store that TempStore provides. Unreadable values
 * come back empty from GetString, while ReadString also hands over the stored text and a flag. The
 * last tests take the store away and then use it from several threads at once.
 */
#include "framework/PlayerPrefsHelper.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/StringExtension.hpp"
#include "framework/TempStore.hpp"

namespace {

using PlayerPrefsHelperTest = TempStore;

TEST_F(PlayerPrefsHelperTest, ValuesAreStoredAsBase64) {
    PlayerPrefsHelper::SetString("k", "\xE9\xB1\xBC fish");
    EXPECT_EQ(store_->GetString("k"), StringExtension::TOBase64("\xE9\xB1\xBC fish"));
    EXPECT_EQ(PlayerPrefsHelper::GetString("k"), "\xE9\xB1\xBC fish");

    PlayerPrefsHelper::SetString("k", "");
    EXPECT_TRUE(store_->HasKey("k"));
    EXPECT_EQ(store_->GetString("k", "absent"), "");
    EXPECT_EQ(PlayerPrefsHelper::GetString("k"), "");
    EXPECT_EQ(PlayerPrefsHelper::GetString("never set"), "");
}

TEST_F(PlayerPrefsHelperTest, UndecodableValuesReadAsEmpty) {
    // The two entries fail at different stages: the first cannot be decoded at all, the second
    // decodes but the resulting bytes are refused.
    const std::string stored[] = {
        "plain text!",                          // not Base64
        StringExtension::TOBase64("\xFF\xFE"),  // Base64 of bytes that are not UTF-8
    };
    for (const auto& raw : stored) {
        store_->SetString("k", raw);
        EXPECT_EQ(PlayerPrefsHelper::GetString("k"), "") << raw;
        const auto read = PlayerPrefsHelper::ReadString("k");
        EXPECT_TRUE(read.undecodable);
        // The raw stored text comes back unchanged, so a caller can still keep what it could not
        // read.
        EXPECT_EQ(read.stored, raw);
    }
    store_->SetInt("k", 5);  // an integer under a text key is as unreadable as bad text
    EXPECT_EQ(PlayerPrefsHelper::GetString("k"), "");
    const auto read = PlayerPrefsHelper::ReadString("k");
    EXPECT_TRUE(read.undecodable);
    EXPECT_EQ(read.stored, "5");
}

TEST_F(PlayerPrefsHelperTest, WithoutAStoreItComplainsOnceAndStaysEmpty) {
    mx::PreferenceStore::SetCurrent(nullptr);
    PlayerPrefsHelper::SetString("k", "v");
    EXPECT_EQ(PlayerPrefsHelper::GetString("k"), "");
    // A missing store counts as no value, not as a damaged one.
    EXPECT_FALSE(PlayerPrefsHelper::ReadString("k").undecodable);
    mx::PreferenceStore::SetCurrent(store_.get());
    // Checked after the store is back: the earlier write was dropped, not held for later.
    EXPECT_FALSE(store_->HasKey("k"));
    // Reported once per process, which may have happened in an earlier test.
    int lines = 0;
    for (const auto& line : mx::log::Recent())
        lines += line.text.find("no preference store") != std::string::npos;
    EXPECT_LE(lines, 1);
}

// Readers never see a value half written, while other keys are busy at the same time.
TEST_F(PlayerPrefsHelperTest, ConcurrentUseOfSameAndOtherKeys) {
    // Different letters and different lengths, so a mix of the two values equals neither of them.
    const std::string a(3000, 'a'), b(5000, 'b');
    // Written before the threads start; otherwise an early reader would get an empty string and
    // count it as torn.
    PlayerPrefsHelper::SetString("shared", a);
    std::vector<std::thread> threads;
    std::atomic<int> torn{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            const std::string own = "own" + std::to_string(t);
            for (int i = 0; i < 200; ++i) {
                // Even threads write the shared key and odd ones read it, three of each.
                if (t % 2 == 0) {
                    PlayerPrefsHelper::SetString("shared", i % 2 ? a : b);
                } else {
                    const std::string v = PlayerPrefsHelper::GetString("shared");
                    if (v != a && v != b) ++torn;
                }
                // Only this thread writes its own key, so it must read back exactly what it just
                // wrote, whatever the others do.
                PlayerPrefsHelper::SetString(own, std::to_string(i));
                if (PlayerPrefsHelper::GetString(own) != std::to_string(i)) ++torn;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
