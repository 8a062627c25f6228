#pragma once
// A headless app with the scripted phone services, a mid-range device and clean
// service statics, for the service facades' tests.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/EventSystem.hpp"
#include "platform/DeviceProfile.hpp"
#include "platform/ScriptedAds.hpp"
#include "platform/ScriptedAnalytics.hpp"
#include "platform/ScriptedGamingServices.hpp"
#include "platform/ScriptedNotifications.hpp"
#include "platform/ScriptedRemoteConfig.hpp"
#include "platform/ScriptedStore.hpp"
#include "platform/Services.hpp"
#include "services/DeviceNotification.hpp"
#include "services/FirebaseHelper.hpp"
#include "events/TableAsset.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "services/MyAdHelper.hpp"
#include "services/MyRateHelper.hpp"
#include "services/PurchasingData.hpp"
#include "support/AppHarness.hpp"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        mx::platform::DeviceProfile::Set({4096, "Test Phone", 1080, 1920, 0});
        harness = std::make_unique<AppHarness>();
        services = mx::platform::Services::UseScripted();
    }
    void TearDown() override {
        if (!shipped_before_.empty()) mx::ShippedData::SetDir(shipped_before_);
        harness.reset();
        mx::platform::Services::Reset();
        ResetStatics();
    }
    static void ResetStatics() {
        FirebaseHelper::ResetForTests();
        DeviceNotification::ResetForTests();
        PurchasingData::ResetForTests();
        GameData::ResetForTests();
        MyAdHelper::realtimeSinceStartup = 0;
        MyRateHelper::ResetForTests();
        TableAsset::SetSourceForTests({});
        LocalizationHelper::Clear();
        AssetbundleHelper::ResetProcess();
    }

    // A default value, as the shipped defaults document would give it.
    static void Default(const std::string& key, const std::string& value) {
        FirebaseHelper::remote_config_defaults[key] = value;
    }
    // Ships a shipped-resources folder holding this file (path below resources/).
    void Ship(const std::string& resource, const std::string& text) {
        if (shipped_before_.empty()) shipped_before_ = mx::ShippedData::Dir();
        const auto dir = harness->DataDir() / "shipped";
        std::filesystem::create_directories((dir / "resources" / resource).parent_path());
        std::ofstream(dir / "resources" / resource) << text;
        mx::ShippedData::SetDir(dir);
    }
    // The shipped bundles (screens, texts, tables) and every template type, as the game has
    // them, with taps going through the event system.
    void LoadShippedContent() {
        if (shipped_before_.empty()) shipped_before_ = mx::ShippedData::Dir();
        GameTypes::Register();
        mx::ShippedData::SetDir(MX_DATA_DIR);
        mx::AssetBundles::LoadFolder(MX_DATA_DIR);
        mx::EventSystem::SetEnabled(true);
    }
    static void SetWins(int wins) {
        GameData::Get().polymeric_solitaire_results = std::vector<SolitaireResultPolymeric>{{0, wins}};
    }

    std::unique_ptr<AppHarness> harness;
    mx::platform::ScriptedServices services;

private:
    std::filesystem::path shipped_before_;
};
