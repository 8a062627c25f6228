/*
 * Replaces the global sources that the features read from, so tests control time, storage and
 * tables. SetUp installs them and resets shared state, a test then fills the table map with Serve
 * and sets up GameData, and the loaders reach that map through the installed source. TearDown
 * takes the sources away again before the objects behind them are destroyed. Content and
 * ContentSource read the real bundles from the source tree.
 */
#pragma once
// A fresh player record on a temporary preference store, a frozen game clock, tables
// served by name from the test (or from the shipped content), and every feature's
// configuration emptied, so each test starts like a new run.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MultiLanguage.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"
#include "engine/WallClock.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySystemHelper.hpp"

// A derived fixture that overrides SetUp or TearDown must call these versions too: first in SetUp
// and last in TearDown, so its own work happens while the record and store exist.
class FeatureFixture : public ::testing::Test {
protected:
    // 2026-12-27 12:00, a Sunday.
    static mx::DateTime Noon() { return mx::DateTime::FromCivil(2026, 12, 27, 12, 0, 0); }

    void SetUp() override {
        char pattern[] = "/tmp/mx_h7_featureXXXXXX";
        // mkdtemp writes the unique name over the X characters, so the pattern must be a writable
        // array and is copied to dir_ only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        mx::WallClock::SetSource([] { return Noon(); });
        mx::Time::SetRealtimeSource([] { return 0.0; });
        MySystemHelper::ResetForTests();
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        store_ = mx::PreferenceStore::Open(dir_);
        // SetCurrent receives a plain pointer while store_ keeps ownership, so the store must be
        // detached before it is released.
        mx::PreferenceStore::SetCurrent(store_.get());
        GameData::ResetForTests();
        Placeholder::ResetForTests();
        MyAquariumHelper::ResetForTests();
        MyDecorationsHelper::ResetForTests();
        FreeCoinsHelper::ResetForTests();
        MultiLanguage::SetLanguageSource({});
        // The lambda holds this fixture's address and looks names up exactly, case included. An
        // unknown name gives nullopt, which stands for a missing table.
        TableAsset::SetSourceForTests([this](std::string_view name) -> std::optional<std::string> {
            auto it = tables_.find(std::string(name));
            if (it == tables_.end()) return std::nullopt;
            return it->second;
        });
    }

    void TearDown() override {
        TableAsset::SetSourceForTests({});
        MultiLanguage::SetLanguageSource({});
        MyAquariumHelper::ResetForTests();
        MyDecorationsHelper::ResetForTests();
        // The record is reset while the store is still current; only then is the store detached
        // and destroyed.
        GameData::ResetForTests();
        mx::PreferenceStore::SetCurrent(nullptr);
        store_.reset();
        mx::WallClock::SetSource({});
        mx::Time::SetRealtimeSource({});
        MySystemHelper::ResetForTests();
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }

    // Serving a name again replaces its text, and the change is seen at the next load.
    void Serve(const std::string& name, std::string text) { tables_[name] = std::move(text); }

    // The player has won n deals.
    static void SetWins(int n) {
        // The whole list is replaced by one aggregate of type 0, whose play_count is the number
        // PlayWinNumber then returns.
        SolitaireResultPolymeric all;
        all.type = 0;
        all.play_count = n;
        GameData::Get().polymeric_solitaire_results = std::vector<SolitaireResultPolymeric>{all};
    }

public:
    // A shipped table, as its bundle folder holds it ("config/config/gashapon.csv").
    static std::string Content(const std::string& path) {
        // Binary mode hands line endings to the parsers unchanged. A path that cannot be opened
        // fails the test but still returns an empty string.
        std::ifstream in(std::string(MX_SOURCE_DIR) + "/assets/bundles/" + path, std::ios::binary);
        EXPECT_TRUE(in.good()) << path;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Serves the shipped tables by the names the features ask for: the entry path
    // "assets/builds/<path below the bundle folder>", or its file name with or without
    // extension, in any case.
    static TableAsset::Source ContentSource() {
        namespace fs = std::filesystem;
        auto lower = [](std::string text) {
            // The cast to unsigned char is needed because tolower is undefined for negative char
            // values.
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        std::vector<std::pair<std::string, std::string>> entries;
        const fs::path root = fs::path(MX_SOURCE_DIR) / "assets" / "bundles";
        for (const auto& bundle : fs::directory_iterator(root)) {
            for (const auto& file : fs::recursive_directory_iterator(bundle.path())) {
                if (!file.is_regular_file()) continue;
                // For "config/config/gashapon.csv" the bundle is the first folder, so the entry
                // becomes "assets/builds/config/gashapon.csv" and the full path is kept for
                // Content.
                const std::string below = fs::relative(file.path(), bundle.path()).generic_string();
                entries.emplace_back(lower("assets/builds/" + below),
                                     bundle.path().filename().string() + "/" + below);
            }
        }
        // The list is captured by value because the source outlives this call. File contents are
        // read at each lookup, and the first match wins, so a bare name shared by two files needs
        // the full entry path.
        return [entries, lower](std::string_view wanted) -> std::optional<std::string> {
            const std::string name = lower(std::string(wanted));
            for (const auto& [entry, path] : entries) {
                const fs::path p(entry);
                if (entry == name || p.filename() == name || p.stem() == name) return Content(path);
            }
            return std::nullopt;
        };
    }

    // Counts since the last ClearRecent, so a test with several steps must clear the log between
    // them.
    static int ErrorCount() {
        int count = 0;
        for (const auto& line : mx::log::Recent()) count += line.level == mx::log::Level::Error ? 1 : 0;
        return count;
    }

    std::filesystem::path dir_;
    std::unique_ptr<mx::PreferenceStore> store_;
    std::map<std::string, std::string> tables_;
};
