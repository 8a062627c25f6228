/*
 * Loads the tables through every helper and checks their contents against each other: row counts,
 * unlock levels, and that a fish or decoration named in one table can be found and described
 * through another. The fixture sets the table source, then each test calls StartEveryFeature,
 * which fills static members of the helpers, and the assertions read those statics afterwards.
 * Tables with several variants are also parsed directly, since a helper holds one config at a
 * time. The expected numbers are written out here, so an intended change to a table needs the
 * matching change in these tests.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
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
#include "screens/LevelRewardHelper.hpp"

namespace {

class ContentTest : public FeatureFixture {
protected:
    // An English and a Simplified Chinese text, as the language tables name them.
    static bool InBothLanguages(const LanguageTexts& texts) {
        // Exactly two entries must match: a table with 英语 alone, or with an empty 简体中文 text, stops
        // at 1 and fails. Entries for other languages make no difference.
        int found = 0;
        for (const auto& [language, text] : texts)
            found += (language == "英语" || language == "简体中文") && !text.empty() ? 1 : 0;
        return found == 2;
    }
    static std::string ReadSource(const std::string& path) {
        // Binary mode keeps the line ends as they are in the file, which matters to a caller that
        // searches for a name followed by "\n". A file that cannot be opened gives an empty string
        // rather than an error, so the failure shows up in the caller's search.
        std::ifstream in(std::string(MX_SOURCE_DIR) + "/" + path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void SetUp() override {
        FeatureFixture::SetUp();
        // Set after the base set-up, so that this source is the one in force when a test body
        // loads its tables.
        TableAsset::SetSourceForTests(ContentSource());
    }

    // Has to run before a test reads statics such as MyAquariumHelper::aquarium_configs or
    // GashaponHelper::Config. A feature whose table is to be checked here needs its own line in
    // this list.
    static void StartEveryFeature() {
        DailyBonusHelper::LoadTables();
        MyAquariumHelper::LoadTables();
        GashaponHelper::LoadTables();
        LuckyCardHelper::LoadTables();
        MyDecorationsHelper::LoadTables();
        TreasureBoxHelper::LoadTables();
        FreeCoinsHelper::LoadTables();
        MyBattlePassHelper::LoadTables();
        MyChallengesHelper::LoadTables();
        PuzzleHelper::LoadTables();
        WheelHelper::LoadTables();
        MagicHelper::LoadTables();
        EndlessTreasureHelper::LoadTables();
        SaveFishHelper::LoadTables();
    }
};

TEST_F(ContentTest, EveryTableParsesWithoutComplaint) {
    StartEveryFeature();
    // Stricter than counting errors: a warning fails too, and its text is printed.
    for (const auto& line : mx::log::Recent()) {
        EXPECT_EQ(line.level, mx::log::Level::Info) << line.text;
    }
    // The other variants of the chosen-once tables read as cleanly.
    EXPECT_FALSE(MyBattlePassHelper::ParseConfig(Content("config/config/battle_pass_config_2.csv"))
                     .battle_pass_configs.empty());
    EXPECT_FALSE(
        PuzzleHelper::ParseConfig(Content("local/local/puzzle_config_2.csv")).puzzle_configs.empty());
    EXPECT_FALSE(EndlessTreasureHelper::ParseConfig(Content("config/config/endless_treasure_config.csv"))
                     .string_fishes.empty());
    // The log loop ran before the three direct parses above, so this count is what catches an
    // error from them.
    EXPECT_EQ(ErrorCount(), 0);

    // The first two sizes belong together: 3 aquariums with 15 fish each make 45 fish.
    EXPECT_EQ(MyAquariumHelper::aquarium_configs.size(), 3u);
    EXPECT_EQ(MyAquariumHelper::marivexes.size(), 45u);
    EXPECT_EQ(MyDecorationsHelper::decoration_configs.size(), 3u);
    EXPECT_EQ(LevelRewardHelper::level_reward_configs.size(), 4u);
    EXPECT_EQ(TreasureBoxHelper::treasure_box_configs.size(), 4u);
    EXPECT_EQ(FreeCoinsHelper::hours_number, 1);
    EXPECT_EQ(FreeCoinsHelper::coins_number_limit, 2);
    EXPECT_EQ(FreeCoinsHelper::coins_number, 10);
    EXPECT_EQ(WheelHelper::normal_wheel_configs.size(), 8u);
}

TEST_F(ContentTest, CatalogueHoldsFifteenFishPerAquariumWithTwoSpecial) {
    StartEveryFeature();
    // Collected over all aquariums, so a fish listed in two of them shows: the set would hold 44
    // ids instead of 45.
    std::set<std::string> ids;
    for (const AquariumConfig& aquarium : MyAquariumHelper::aquarium_configs) {
        const auto fishes = MyAquariumHelper::GetFishConfigInAquarium(aquarium.string_aquarium);
        EXPECT_EQ(fishes.size(), 15u) << aquarium.string_aquarium;
        int special = 0, rare_normal = 0;
        for (const FishConfig& fish : fishes) {
            // Each condition adds 0 or 1. A special fish of style 3 counts as special only, so it
            // cannot stand in for the rare normal fish required below.
            special += fish.isSpecial;
            rare_normal += !fish.isSpecial && fish.fish_style == 3;
            EXPECT_GE(fish.fish_style, 1);
            EXPECT_LE(fish.fish_style, 3);
            ids.insert(fish.string_fish);
        }
        EXPECT_EQ(special, 2) << aquarium.string_aquarium;
        // The capsule machine's first draw takes a style-3 fish that is not special.
        EXPECT_GE(rare_normal, 1) << aquarium.string_aquarium;
        // With 15 fish, 2 of them special, 13 are left, and the machine's num may not exceed that.
        // The cast keeps the subtraction signed, as size() is unsigned.
        EXPECT_GE(static_cast<int>(fishes.size()) - special, GashaponHelper::Config.num);
        EXPECT_NE(MyAquariumHelper::GetAquariumCollectionConfig(aquarium.string_aquarium), nullptr);
        EXPECT_EQ(aquarium.multi_languages.size(), 2u);
    }
    EXPECT_EQ(ids.size(), 45u);
    // The set sorts ids as text, so "1" comes before "10" and "2". An empty id, or one such as "0"
    // or "01", would sort ahead of it and fail here.
    EXPECT_EQ(*ids.begin(), "1");
    // ASSERT ends the test where EXPECT would go on; the descriptions must be present before the
    // loops below look them up and dereference the results.
    ASSERT_TRUE(MyAquariumHelper::marivexes_describe);
    for (const FishConfig& fish : MyAquariumHelper::marivexes) {
        const FishDescribeConfig* describe = MyAquariumHelper::GetFishDescribeConfig(fish.string_fish);
        ASSERT_NE(describe, nullptr) << fish.string_fish;
        EXPECT_FALSE(describe->GetTitle().empty());
    }
    const std::string shipped = ReadSource("assets/resources/builds_files_both.txt");
    for (const DecorationConfig& decoration : MyDecorationsHelper::decoration_configs) {
        const std::string& id = decoration.identifier;
        EXPECT_NE(MyAquariumHelper::GetAquariumConfig(decoration.string_aquarium), nullptr);
        const DecorationDescribeConfig* describe = MyDecorationsHelper::GetDecorationDescribeConfig(id);
        ASSERT_NE(describe, nullptr) << id;
        EXPECT_TRUE(InBothLanguages(describe->title_languages)) << id;
        EXPECT_TRUE(InBothLanguages(describe->describe_languages)) << id;
        // Its bundle ships with the game and holds its template.
        const std::string bundle = MyDecorationsHelper::AssetBundleName(id);
        // The newline is part of the search, so a bundle name that merely begins a longer entry is
        // no match. The last entry of the list needs its newline as well.
        EXPECT_NE(shipped.find(bundle + "\n"), std::string::npos) << bundle << " is not shipped";
        // For an id X the template is assets/bundles/decoration_X/decorations/X.prefab, looked up
        // in the source tree.
        const std::filesystem::path folder =
            std::filesystem::path(MX_SOURCE_DIR) / "assets/bundles" / ("decoration_" + id) / "decorations";
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (id + ".prefab"))) << id;
    }
    // Compared by position, so the order of the rows counts: the first aquarium opens at level 1,
    // the second at 5, the third at 10.
    const std::vector<int> unlocks = {1, 5, 10};
    for (std::size_t i = 0; i < unlocks.size(); ++i) {
        EXPECT_EQ(MyAquariumHelper::aquarium_configs[i].unlock_level, unlocks[i]);
    }
}

TEST_F(ContentTest, EveryEventFishIsInTheCatalogue) {
    StartEveryFeature();
    // Ids are gathered first and checked in one loop; the table name travels with each id so that
    // a failure tells which table to correct.
    std::vector<std::pair<std::string, std::string>> named;  // (table, fish id)
    auto add = [&](const char* table, const std::vector<std::string>& fishes) {
        for (const std::string& fish : fishes) named.emplace_back(table, fish);
    };
    // Both variants are parsed from their files, because the helper's loaded config would show the
    // fish of one alone.
    for (const char* variant :
         {"config/config/battle_pass_config_2.csv", "config/config/battle_pass_config_3.csv"}) {
        for (const auto& big : MyBattlePassHelper::ParseConfig(Content(variant)).big_rewards_configs) {
            add(variant, big.string_fishes);
        }
    }
    for (const char* variant : {"local/local/puzzle_config_2.csv", "local/local/puzzle_config_3.csv"}) {
        add(variant, PuzzleHelper::ParseConfig(Content(variant)).string_fishes);
    }
    for (const char* variant :
         {"config/config/endless_treasure_config.csv", "config/config/endless_treasure_config_1.csv"}) {
        add(variant, EndlessTreasureHelper::ParseConfig(Content(variant)).string_fishes);
    }
    add("save_fish_config", SaveFishHelper::save_fish_config.fishes);
    for (const auto& super : *LuckyCardHelper::lucky_card_config.lucky_card_super_configs) {
        add("lucky_card_config", super.string_fishes);
    }
    // The first star reaches the member, the second the list of days it holds. A day without fish
    // has an empty list and adds nothing.
    for (const auto* week :
         {&DailyBonusHelper::Config.reward_configs_first, &DailyBonusHelper::Config.reward_configs}) {
        for (const auto& day : **week) add("daily_bonus_config", day.string_fishes);
    }
    // Guards against an empty success: with nothing gathered, the loop below would pass without
    // checking a single fish.
    EXPECT_GT(named.size(), 20u);
    for (const auto& [table, fish] : named) {
        EXPECT_NE(MyAquariumHelper::GetFishConfig(fish), nullptr) << table << " names fish " << fish;
        const FishDescribeConfig* describe = MyAquariumHelper::GetFishDescribeConfig(fish);
        ASSERT_NE(describe, nullptr) << table << " names fish " << fish;
        EXPECT_TRUE(InBothLanguages(describe->title_languages)) << fish;
        EXPECT_TRUE(InBothLanguages(describe->describe_languages)) << fish;
    }
}

// Reads each level from where its helper keeps it after loading, in a config struct or a plain
// static, so a value stored in the wrong place fails just as a changed table does.
TEST_F(ContentTest, FeaturesUnlockAtTheirWonDeals) {
    StartEveryFeature();
    EXPECT_EQ(GashaponHelper::Config.play_level, 1);
    EXPECT_EQ(DailyBonusHelper::Config.play_level, 2);
    EXPECT_EQ(MagicHelper::open_level, 2);
    EXPECT_EQ(WheelHelper::wheel_play_level, 2);
    // The battle pass has two thresholds, and the warm-up level has to lie below the play level.
    EXPECT_EQ(MyBattlePassHelper::battle_pass_config.warm_up_level, 3);
    EXPECT_EQ(MyBattlePassHelper::battle_pass_config.play_level, 5);
    EXPECT_EQ(MyChallengesHelper::challenges_play_level, 4);
    EXPECT_EQ(PuzzleHelper::puzzle_config.play_level, 6);
    EXPECT_EQ(SaveFishHelper::save_fish_config.open_level, 8);
    EXPECT_EQ(LuckyCardHelper::lucky_card_config.play_level, 10);
    EXPECT_EQ(EndlessTreasureHelper::endless_treasure_config.play_level, 12);
    EXPECT_EQ(MyBattlePassHelper::battle_pass_config.duration_days, 7);
    EXPECT_EQ(PuzzleHelper::puzzle_config.duration_days, 7);
    EXPECT_EQ(EndlessTreasureHelper::endless_treasure_config.duration_days, 7);
    EXPECT_EQ(TreasureBoxHelper::treasure_box_config_home.duration_days, 7);
}

}  // namespace
