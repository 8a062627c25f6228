#pragma once
// A fresh data folder with its preference store, a frozen game clock and no cached
// player record; Restart() stands for a new process on the same folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameData.hpp"
#include "engine/DateTime.hpp"
#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"
#include "engine/WallClock.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/StringExtension.hpp"

class RecordFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kClockTicks = 638'000'000'000'000'000;  // a day in 2022

    void SetUp() override {
        char pattern[] = "/tmp/mx_h4_recordXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        mx::WallClock::SetSource([] { return mx::DateTime::FromTicks(kClockTicks); });
        mx::Time::SetRealtimeSource([] { return 0.0; });
        MySystemHelper::ResetForTests();
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        OpenStore();
    }

    void TearDown() override {
        GameData::ResetForTests();
        mx::PreferenceStore::SetCurrent(nullptr);
        store_.reset();
        mx::WallClock::SetSource({});
        mx::Time::SetRealtimeSource({});
        mx::Guid::SetSource({});
        MySystemHelper::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void OpenStore() {
        store_ = mx::PreferenceStore::Open(dir_);
        mx::PreferenceStore::SetCurrent(store_.get());
    }

    // Drops the cached record and reopens the store from its file.
    void Restart() {
        GameData::ResetForTests();
        mx::PreferenceStore::SetCurrent(nullptr);
        store_.reset();
        MySystemHelper::ResetForTests();
        OpenStore();
    }

    // Stores a raw preference value (as the file would hold it) and saves it.
    void StoreRaw(const std::string& value) {
        store_->SetString(GameData::kPreferenceKey, value);
        ASSERT_TRUE(store_->Save());
    }
    void StoreJson(const std::string& json) { StoreRaw(StringExtension::TOBase64(json)); }

    // The saved record's JSON as it sits in the store.
    std::string StoredJson() const {
        return StringExtension::FromBase64(store_->GetString(GameData::kPreferenceKey));
    }

    int UnreadableCount() const {
        std::filesystem::path kept = dir_ / "unreadable";
        if (!std::filesystem::exists(kept)) return 0;
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(kept)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    std::filesystem::path dir_;
    std::unique_ptr<mx::PreferenceStore> store_;
};
