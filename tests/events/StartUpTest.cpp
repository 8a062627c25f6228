/*
 * Runs the game's feature initialisers as one coroutine on a node's DelayBehaviour and checks that
 * they all finish without an error in the log. The first test feeds them the fixture's content,
 * the second the bundles packed with the build. Both wait on a flag that the coroutine sets at its
 * end, then read the configs the helpers keep in static members. Because that state outlives a
 * test, each one resets the shared record and some of the helpers before it returns.
 */
#include <filesystem>
#include <functional>

#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "events/FeatureFixture.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/LuckyCardHelper.hpp"
#include "events/rewards/MagicHelper.hpp"
#include "events/rewards/WheelHelper.hpp"
#include "events/season/DailyBonusHelper.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "events/season/MyChallengesHelper.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/SaveFishHelper.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/DelayBehaviour.hpp"
#include "support/AppHarness.hpp"

namespace {

// The feature initialisers in the start-up order, each awaited to its end.
mx::Routine StartFeatures(bool* done) {
    // Each await holds back the next initialiser, so one that never completes leaves done false
    // and the caller's wait fails.
    co_await DailyBonusHelper::StartInitialized();
    co_await MyAquariumHelper::StartInitialized();
    co_await GashaponHelper::StartInitialized();
    co_await LuckyCardHelper::StartInitialized();
    co_await MyDecorationsHelper::StartInitialized();
    co_await TreasureBoxHelper::StartInitializedConfig();
    co_await FreeCoinsHelper::StartInitialized();
    co_await MyBattlePassHelper::StartInitialized();
    co_await MyChallengesHelper::StartInitialized();
    co_await PuzzleHelper::StartInitialized();
    co_await WheelHelper::StartInitialized();
    co_await MagicHelper::StartInitialized();
    co_await EndlessTreasureHelper::StartInitialized();
    co_await SaveFishHelper::StartInitialized();
    *done = true;
}

TEST(StartUpTest, FeatureInitialisersRunToTheirEndWithinAFewFrames) {
    AppHarness harness;
    GameData::ResetForTests();
    // Set before the routine starts, so that the initialisers read their tables from the fixture's
    // content.
    TableAsset::SetSourceForTests(FeatureFixture::ContentSource());
    mx::log::ClearRecent();
    bool done = false;
    auto* host = mx::Node::Create("host")->AddComponent<DelayBehaviour>();
    host->StartRoutine(StartFeatures(&done));
    EXPECT_TRUE(harness.RunUntil([&] { return done; }, 1.0, "the feature initialisers"));
    EXPECT_FALSE(mx::log::RecentContains(mx::log::Level::Error, ""));
    EXPECT_EQ(MyAquariumHelper::aquarium_configs.size(), 3u);
    EXPECT_FALSE(SaveFishHelper::save_fish_config.fishes.empty());
    EXPECT_TRUE(LuckyCardHelper::lucky_card_config.lucky_card_configs);
    // The source is static and would otherwise stay in place for later tests.
    TableAsset::SetSourceForTests({});
    MyAquariumHelper::ResetForTests();
    MyDecorationsHelper::ResetForTests();
    GameData::ResetForTests();
}

// The packed bundles of this build: every table is found by the name its feature asks for,
// the lucky card and save-the-fish tables in their own bundles.
TEST(StartUpTest, ShippedTablesAreFoundInTheirBundles) {
    // A build without packed bundles skips here, before any app or global state is set up.
    if (!std::filesystem::exists(std::filesystem::path(MX_DATA_DIR) / "config.assetbundle")) {
        GTEST_SKIP() << "the bundles of this build are not packed";
    }
    AppHarness harness;
    GameData::ResetForTests();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    // Bundles left loaded by an earlier test would hide whether the ones in the directory just set
    // can be read.
    mx::AssetBundles::UnloadAll(true);
    // The tables come from these bundles, so a failed load ends the test instead of failing every
    // check below.
    ASSERT_TRUE(AssetbundleHelper::LoadBundleNow("local.assetbundle"));
    ASSERT_TRUE(AssetbundleHelper::LoadBundleNow("config.assetbundle"));
    mx::log::ClearRecent();
    bool done = false;
    auto* host = mx::Node::Create("host")->AddComponent<DelayBehaviour>();
    host->StartRoutine(StartFeatures(&done));
    EXPECT_TRUE(harness.RunUntil([&] { return done; }, 10.0, "the feature initialisers"));
    // Checked line by line so that a failure prints the text of the error.
    for (const auto& line : mx::log::Recent()) {
        EXPECT_NE(line.level, mx::log::Level::Error) << line.text;
    }
    EXPECT_EQ(MyAquariumHelper::marivexes.size(), 45u);
    EXPECT_TRUE(MyAquariumHelper::marivexes_describe);
    EXPECT_EQ(MyDecorationsHelper::decoration_configs.size(), 3u);
    EXPECT_EQ(PuzzleHelper::puzzle_config.puzzle_configs.size(), 3u);
    EXPECT_FALSE(SaveFishHelper::save_fish_config.fishes.empty());
    EXPECT_TRUE(LuckyCardHelper::lucky_card_config.lucky_card_configs);
    // The test itself asks only for the local and config bundles, so this one must have been
    // loaded along the way.
    EXPECT_TRUE(mx::AssetBundles::Find("lucky_card.assetbundle"));
    mx::AssetBundles::UnloadAll(true);
    MyAquariumHelper::ResetForTests();
    MyDecorationsHelper::ResetForTests();
    GameData::ResetForTests();
}

}  // namespace
