/*
 * Feeds small CSV and JSON texts to the catalogue parsers and checks the values, defaults and log
 * lines that come out. Most tests call a parser directly; the start-up tests serve files instead
 * and let LoadTables fill the static tables, from which the level reward track is seeded. The CSV
 * parsers of aquariums, fish and decorations treat the first line as a header, and cells that
 * cannot be read as numbers become 0 where no other default applies. The tables, the track and the
 * log are shared static state, so counts of errors and warnings hold only from the last clearing
 * of the log.
 */
#include <string>

#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "events/FeatureFixture.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/DelayBehaviour.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

using CatalogueTest = FeatureFixture;

// Six fixed cells come first, and the header cells after them name the languages. Header and row
// cells are trimmed before they are paired, so " 英语 " and " Kelp " give {"英语", "Kelp"}. The blank
// line and the CRLF ending must not produce a row or leave a stray character in a name.
TEST_F(CatalogueTest, AquariumRowsNameTheirTextsByHeaderAndReadLeniently) {
    auto configs = MyAquariumHelper::ParseAquariumConfigs(
        "string_aquarium,unlock_level,total_number,fishing_price,gashapon_price,start_version, 英语 "
        ",简体中文\r\n"
        "aquarium_001,1,10,0,100,\n"
        "\n"
        "aquarium_002,x5,12,7,150,1.2, Kelp , 海藻 \n");
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_TRUE(configs[0].multi_languages.empty());  // exactly six cells: no names
    EXPECT_EQ(configs[0].start_version, "");
    EXPECT_EQ(configs[1].unlock_level, 0);  // unreadable: open from the start
    EXPECT_EQ(configs[1].fishing_price, 7);
    EXPECT_EQ(configs[1].gashapon_price, 150);
    EXPECT_EQ(configs[1].start_version, "1.2");
    ASSERT_EQ(configs[1].multi_languages.size(), 2u);
    EXPECT_EQ(configs[1].multi_languages[0], (std::pair<std::string, std::string>{"英语", "Kelp"}));
    EXPECT_EQ(configs[1].multi_languages[1].second, "海藻");
    EXPECT_TRUE(MyAquariumHelper::ParseAquariumConfigs("header only\n").empty());
}

// The flag is read as a number: 0 is off, " 2 " is on after trimming, and "yes" has no number and
// so counts as off. The same trimming lets " aquarium_001 " match its id.
TEST_F(CatalogueTest, FishRowsReadStylesScalesAndSpecialFlags) {
    auto fishes = MyAquariumHelper::ParseFishConfigs(
        "string_fish,fish_style,view_scale,normal_scale,speed_duration,animation_scale,string_aquarium,"
        "isSpecial,"
        "shell_buy_price,shell_buy_unlock\n"
        "1,1,0.8,0.5,4.5, 1.2 , aquarium_001 ,0,0,0\n"
        "2,3,1,1,1,1,aquarium_001, 2 , 30 , 1 \n"
        "3,2,1,1,1,1,aquarium_002,yes,0,0\n");
    ASSERT_EQ(fishes.size(), 3u);
    EXPECT_FLOAT_EQ(fishes[0].view_scale, 0.8f);
    EXPECT_FLOAT_EQ(fishes[0].animation_scale, 1.2f);
    EXPECT_EQ(fishes[0].string_aquarium, "aquarium_001");
    EXPECT_FALSE(fishes[0].isSpecial);
    EXPECT_TRUE(fishes[1].isSpecial);
    EXPECT_EQ(fishes[1].shell_buy_price, 30);
    EXPECT_TRUE(fishes[1].shell_buy_unlock);
    EXPECT_FALSE(fishes[2].isSpecial);  // no number: a normal fish
}

// Lines are grouped by trimmed id and added in file order. The aquarium_001 line between them must
// not split the two of aquarium_002, whose rewards stay 5 and then 10.
TEST_F(CatalogueTest, CollectionLinesOfAnAquariumKeepTheirOrderWhenInterleaved) {
    auto collections = MyAquariumHelper::ParseCollectionConfigs(
        "id,count,coins,shells,英语\n"
        "aquarium_002,5,100,0,First\n"
        " aquarium_001 ,3,50,0,Other\n"
        "aquarium_002,10,0,10,Second\n");
    ASSERT_EQ(collections.size(), 2u);
    const auto& rewards = collections.at("aquarium_002").rewards;
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].unlock_count, 5);
    EXPECT_EQ(rewards[1].unlock_count, 10);
    EXPECT_EQ(rewards[1].shell_count, 10);
    EXPECT_EQ(collections.at("aquarium_001").string_aquarium, "aquarium_001");
}

// The title is looked up under the current language, then under 英语, then taken from the first
// entry in document order. Fish 2 has neither Japanese nor English and gives "Zwei" because
// Deutsch is written first, so parsing has to keep the order of keys. The stray 7 is skipped,
// leaving three entries.
TEST_F(CatalogueTest, TextsFollowTheLanguageThenEnglishThenTheFirstText) {
    auto describes = MyAquariumHelper::ParseFishDescribes(R"([
        {"string_fish": "1", "title": {"简体中文": "鱼", "英语": "Fish", "Deutsch": "Fisch"}},
        {"string_fish": "2", "title": {"Deutsch": "Zwei", "简体中文": "二"}},
        {"string_fish": "3", "title": {}},
        7])");
    ASSERT_TRUE(describes);
    ASSERT_EQ(describes->size(), 3u);
    MultiLanguage::SetLanguageSource([] { return std::string("Deutsch"); });
    EXPECT_EQ((*describes)[0].GetTitle(), "Fisch");
    MultiLanguage::SetLanguageSource([] { return std::string("日本語"); });
    EXPECT_EQ((*describes)[0].GetTitle(), "Fish");
    EXPECT_EQ((*describes)[1].GetTitle(), "Zwei");
    EXPECT_EQ((*describes)[2].GetTitle(), "");
    // Broken JSON gives an unset result, not an empty list, and logs an error that names the
    // document.
    EXPECT_FALSE(MyAquariumHelper::ParseFishDescribes("{not json"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "marivexes.xlsx.json"));
}

// Columns are start and limit for z, then start and limit for y. Signs, padding and exponents are
// all accepted: " 4 " reads as 4 and 1e1 as 10.
TEST_F(CatalogueTest, DepthBandsKeepTableOrder) {
    auto depths = MyAquariumHelper::ParseDepthConfigs("z0,z1,y0,y1\n1,2,3, 4 \n-1.5,0,0.25,1e1\n");
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_FLOAT_EQ(depths[0].limit_position_y, 4.0f);
    EXPECT_FLOAT_EQ(depths[1].start_position_z, -1.5f);
    EXPECT_FLOAT_EQ(depths[1].limit_position_y, 10.0f);
}

// The aquariums load first, so their entry heads the track. Four rows are served but three entries
// result: aquarium_001 at level 1, then the arch and the bell, while aquarium_002 is left out.
TEST_F(CatalogueTest, StartUpSeedsTheLevelRewardTrackWithTheFirstAquariumThenDecorations) {
    Serve("aquarium_configs.csv", "h\naquarium_001,1,10,0,100,\naquarium_002,5,12,0,150,\n");
    Serve("Assets/Builds/config/decorations_config.csv",
          "h\narch,Arch,aquarium_001,3\nbell,Bell,aquarium_002,7\n");
    MyAquariumHelper::LoadTables();
    MyDecorationsHelper::LoadTables();
    const auto& track = LevelRewardHelper::level_reward_configs;
    ASSERT_EQ(track.size(), 3u);
    EXPECT_EQ(track[0].aquarium_config->string_aquarium, "aquarium_001");
    EXPECT_EQ(track[0].play_level, 1);
    EXPECT_EQ(track[2].decoration_config->identifier, "bell");
    EXPECT_EQ(track[2].play_level, 7);
    EXPECT_TRUE(track[1].IsSpecialReward());
    EXPECT_FALSE(MyAquariumHelper::marivexes_describe);  // no text document: unset
}

// A header without rows counts as a failed load: one error is logged and the reward track stays
// empty.
TEST_F(CatalogueTest, AnEmptyAquariumTableIsAnErrorAndSeedsNothing) {
    Serve("aquarium_configs.csv", "string_aquarium,unlock_level\n");
    MyAquariumHelper::LoadTables();
    EXPECT_TRUE(MyAquariumHelper::aquarium_configs.empty());
    EXPECT_TRUE(LevelRewardHelper::level_reward_configs.empty());
    EXPECT_EQ(ErrorCount(), 1);
}

// A stored player_level of 4 is shown as 5, so a decoration set to 5 is open and one set to 6 is
// not. A null config counts as locked. The "?" reads as level 0, and "other" is open too but is
// left out of the count because it belongs to aquarium_002.
TEST_F(CatalogueTest, DecorationsUnlockFromTheirShownLevel) {
    MyDecorationsHelper::decoration_configs = MyDecorationsHelper::ParseDecorationConfigs(
        "h\nfive,Five,aquarium_001,5\nsix,Six,aquarium_001,6\n"
        "other,Other,aquarium_002,1\nbad,Bad,aquarium_001,?\n");
    GameData::Get().player_level = 4;  // shown as level 5
    EXPECT_TRUE(MyDecorationsHelper::IsDecorationUnlock(MyDecorationsHelper::GetDecorationConfig("five")));
    EXPECT_FALSE(MyDecorationsHelper::IsDecorationUnlock(MyDecorationsHelper::GetDecorationConfig("six")));
    EXPECT_FALSE(MyDecorationsHelper::IsDecorationUnlock(nullptr));
    EXPECT_EQ(MyDecorationsHelper::GetDecorationCollectedCount("aquarium_001"), 2);  // "five" and level 0
}

// Values are taken by row position, not by the name in the first cell, with blank lines skipped:
// hours, then limit, then coins. The second table has a row without a value cell, so the whole
// table is refused and hours stays at its default of 1 although its own row says 2.
TEST_F(CatalogueTest, FreeCoinsTableSetsItsThreeValuesOrKeepsTheDefaults) {
    FreeCoinsHelper::ParseConfig("hours,2\n\ncoins_limit,x\ncoins,15\n");
    EXPECT_EQ(FreeCoinsHelper::hours_number, 2);
    EXPECT_EQ(FreeCoinsHelper::coins_number_limit, 0);  // unreadable cell
    EXPECT_EQ(FreeCoinsHelper::coins_number, 15);
    FreeCoinsHelper::ResetForTests();
    FreeCoinsHelper::ParseConfig("hours,2\ncoins_limit\ncoins,15\n");
    EXPECT_EQ(FreeCoinsHelper::hours_number, 1);
    EXPECT_EQ(ErrorCount(), 1);

    // No hours a grant would pay every tap, and a negative bank none at all.
    struct Case {
        const char* table;
        int hours, limit;
    };
    // Hours below 1 or unreadable fall back to 1, and a negative limit becomes 0. The other value
    // is still taken from the table, as in the last case, where hours is 3 while the limit of -1
    // is raised.
    for (const Case& c : {Case{"h,0\nl,2\nc,10\n", 1, 2}, Case{"h,-3\nl,2\nc,10\n", 1, 2},
                          Case{"h,abc\nl,2\nc,10\n", 1, 2}, Case{"h,3\nl,-1\nc,10\n", 3, 0}}) {
        // Values and log are cleared each round, so the single error expected below belongs to
        // this table and not to an earlier one.
        FreeCoinsHelper::ResetForTests();
        mx::log::ClearRecent();
        FreeCoinsHelper::ParseConfig(c.table);
        EXPECT_EQ(FreeCoinsHelper::hours_number, c.hours) << c.table;
        EXPECT_EQ(FreeCoinsHelper::coins_number_limit, c.limit) << c.table;
        EXPECT_EQ(ErrorCount(), 1) << c.table;
    }
}

TEST_F(CatalogueTest, BadRowsAreWarnedWithTableAndLineAndTheFirstOfARepeatIsKept) {
    const auto aquariums = MyAquariumHelper::ParseAquariumConfigs("h\naquarium_001,1,10,0,100,\n");
    auto fishes = MyAquariumHelper::ParseFishConfigs(
        "h\n"
        "1,1,1,1,1.2,1,aquarium_001,0,0,0\n"
        "\n"
        "2,1,1,1,0,1,aquarium_001,0,0,0\n"
        "1,3,1,1,1,1,aquarium_001,0,0,0\n"
        "3,1,1,1,-2,1,aquarium_009,0,0,0\n",
        &aquariums);
    ASSERT_EQ(fishes.size(), 3u);
    EXPECT_EQ(fishes[0].fish_style, 1);
    EXPECT_FLOAT_EQ(fishes[1].speed_duration, 1);
    EXPECT_FLOAT_EQ(fishes[2].speed_duration, 1);
    EXPECT_EQ(fishes[2].string_aquarium, "aquarium_009");  // kept: it counts where it arrives
    for (const char* warning : {"marivexes.csv line 4: fish 2 has speed 0", "marivexes.csv line 5: fish 1 appears again",
                                "marivexes.csv line 6: fish 3 has speed -2",
                                "marivexes.csv line 6: fish 3 names the unknown aquarium \"aquarium_009\""})
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, warning)) << warning;

    auto decorations = MyDecorationsHelper::ParseDecorationConfigs(
        "h\narch,Arch,aquarium_001,3\narch,Again,aquarium_001,4\nbell,Bell,aquarium_404,5\n", &aquariums);
    ASSERT_EQ(decorations.size(), 2u);
    EXPECT_EQ(decorations[0].name, "Arch");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning,
                                        "decorations_config.csv line 3: decoration arch appears again"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning,
                                        "decorations_config.csv line 4: decoration bell belongs to the unknown "
                                        "aquarium \"aquarium_404\""));
    int warnings = 0;
    for (const auto& line : mx::log::Recent()) warnings += line.level == mx::log::Level::Warning ? 1 : 0;
    // Four warnings come from the fish table and two from the decorations. An exact total also
    // catches a warning that none of the texts above expects.
    EXPECT_EQ(warnings, 6);

    // Without an aquarium table there is nothing to check against: no warning per row.
    mx::log::ClearRecent();
    MyAquariumHelper::ParseFishConfigs("h\n1,1,1,1,1,1,aquarium_001,0,0,0\n", nullptr);
    EXPECT_TRUE(mx::log::Recent().empty());
}

// The second start-up begins after the first has finished, so it meets a host that already exists.
// `done` is written at the end and must outlive the routine.
mx::Routine StartTwice(bool* done) {
    co_await MyAquariumHelper::StartInitialized();
    co_await MyAquariumHelper::StartInitialized();
    *done = true;
}

// Counts scene roots by name, as a second host would show up there. Clearing the scene and running
// one frame gives a destruction time to take effect, and the handle must still return the same
// host.
TEST_F(CatalogueTest, TwoStartUpsMakeOneRoutineHostThatOutlivesScreens) {
    AppHarness harness;
    bool done = false;
    mx::Node::Create("host")->AddComponent<DelayBehaviour>()->StartRoutine(StartTwice(&done));
    ASSERT_TRUE(harness.RunUntil([&] { return done; }, 1.0, "two start-ups"));
    int hosts = 0;
    for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i)
        hosts += mx::Scene::GetRoot(i)->name == MyAquariumHelper::kHostName ? 1 : 0;
    EXPECT_EQ(hosts, 1);
    BehaviourScript* host = MyAquariumHelper::behaviour_script.Get();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->node()->name, "Start Aquarium");
    mx::Scene::Clear();
    harness.Frames(1);
    EXPECT_EQ(MyAquariumHelper::behaviour_script.Get(), host);
}

}  // namespace
