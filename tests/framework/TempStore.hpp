#pragma once
// A preference store in a fresh temporary data folder, made current for the test and
// removed afterwards. Reopen() stands for a restart of the process on the same folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"

class TempStore : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mx-framework-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        Reopen();
    }
    void TearDown() override {
        mx::PreferenceStore::SetCurrent(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        mx::log::SetConsole(true);
    }
    void Reopen() {
        mx::PreferenceStore::SetCurrent(nullptr);
        store_.reset();
        store_ = mx::PreferenceStore::Open(dir_);
        mx::PreferenceStore::SetCurrent(store_.get());
    }

    std::filesystem::path dir_;
    std::unique_ptr<mx::PreferenceStore> store_;
};
