// The player level: experience bands, the level-reward track and its stretches, and what
// one grant of experience changes in the record.

#include <gtest/gtest.h>

#include <climits>

#include "ScreenFixture.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "events/TableAsset.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MyExperienceHelper.hpp"

namespace {

// Checks the arithmetic of player levels and of the rewards along them, on two shared static
// tables: the experience bands and the reward track. The record's player_level counts from 0, one
// below the level shown, and total_experience holds only what was gained within the current level.
// The fixture loads the bands from the game's own table and lays out a short track by hand from
// the builders below; single tests replace either one. Both tables are emptied afterwards, since
// they would outlive the test.
LevelRewardConfig Coins(int level, int coins) {
    LevelRewardConfig c;
    c.play_level = level;
    c.booster_coins = coins;
    return c;
}
// The box id makes this entry a special one, and it still pays its coins.
LevelRewardConfig Chest(int level, int coins) {
    LevelRewardConfig c = Coins(level, coins);
    c.box_id = "box_1";
    return c;
}
// Special through its aquarium and without coins; both level fields are set alike.
LevelRewardConfig Aquarium(int level) {
    LevelRewardConfig c;
    c.play_level = level;
    c.aquarium_config = AquariumConfig{};
    c.aquarium_config->unlock_level = level;
    return c;
}
// Special through its decoration, also without coins.
LevelRewardConfig Decoration(int level) {
    LevelRewardConfig c;
    c.play_level = level;
    c.decoration_config = DecorationConfig{"deco", "Deco", "aquarium_001", level};
    return c;
}

// Reduces a stretch to its levels in their order, duplicates kept, so one comparison checks both
// content and order.
std::vector<int> Levels(const std::vector<LevelRewardConfig>& stretch) {
    std::vector<int> out;
    for (const auto& e : stretch) out.push_back(e.play_level);
    return out;
}

class LevelProgressTest : public ScreenTest {
protected:
    LevelProgressTest() {
        // These bands come from the real table, so the 20, 60, 100, 160 and 240 expected in the
        // tests change with that file.
        MyExperienceHelper::level_experience_configs = MyExperienceHelper::ParseBands(*TableAsset::Text("play_levels.csv"));
        // [aquarium at 1, coins at 2, coins at 3, chest at 5, decoration at 8]
        LevelRewardHelper::level_reward_configs = {Aquarium(1), Coins(2, 50), Coins(3, 60), Chest(5, 150),
                                                   Decoration(8)};
    }
    ~LevelProgressTest() override {
        MyExperienceHelper::level_experience_configs.clear();
        LevelRewardHelper::level_reward_configs.clear();
    }
    // Writes the record directly, so no level is paid for. At(2, 15) means shown level 3 with 15
    // points gained in it.
    static void At(int player_level, int total) {
        GameData::Get().player_level = player_level;
        GameData::Get().total_experience = total;
    }
};

TEST_F(LevelProgressTest, BandsSkipShortLinesCountARequirementBelowOneAsOneAndDefaultWhenEmpty) {
    // The fixture's constructor has parsed a table already, so older lines are dropped before the
    // warnings are counted.
    mx::log::ClearRecent();
    const auto bands = MyExperienceHelper::ParseBands("1,1,20\n\n2,3\n4,0,0\n5,9,-3\n");
    // Five lines give three bands: the blank one is passed over silently and \"2,3\" is too short.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].limit_level, INT_MAX) << "a limit of 0 is no limit";
    EXPECT_EQ(bands[1].experience_number, 1);
    EXPECT_EQ(bands[2].experience_number, 1);
    int warnings = 0;
    for (const auto& line : mx::log::Recent()) warnings += line.text.find("[Experience]") != std::string::npos;
    // One each for the short line, the requirement of 0 and the requirement of -3.
    EXPECT_EQ(warnings, 3);
    // With no usable line there is still one default band, so a lookup has something to return.
    const auto none = MyExperienceHelper::ParseBands("oops\n");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].experience_number, MyExperienceHelper::kDefaultExperience);
    EXPECT_EQ(none[0].limit_level, INT_MAX);
}

TEST_F(LevelProgressTest, EachLevelNeedsItsBandsExperienceAndBeyondEveryBandTheFirst) {
    const struct {
        // Counted from 0: player_level 0 is shown level 1 and needs 20, 1 to 3 need 60, 4 to 8
        // need 100, 9 to 18 need 160, and from 19 on it is 240.
        int player_level;
        int need;
    } cases[] = {{0, 20}, {1, 60}, {3, 60}, {4, 100}, {8, 100}, {9, 160}, {18, 160}, {19, 240}, {500, 240}};
    for (const auto& c : cases) EXPECT_EQ(MyExperienceHelper::LevelExperience(c.player_level), c.need) << c.player_level;
    // The only band covers shown levels 3 to 5, and level 0 is shown as 1, so the first band
    // answers for it.
    MyExperienceHelper::level_experience_configs = MyExperienceHelper::ParseBands("3,5,70\n");
    EXPECT_EQ(MyExperienceHelper::LevelExperience(0), 70) << "a level no band holds";
}

TEST_F(LevelProgressTest, ExperienceAndWonDealsStillNeededForALevel) {
    At(2, 15);  // shown level 3, 45 short of it
    EXPECT_EQ(MyExperienceHelper::GetUpgradeExp(3), 45);
    // A won deal counts as 20 points, so 45 points take 2.25 deals, rounded up to 3.
    EXPECT_EQ(MyExperienceHelper::PlayNumberToUpgradeLevel(3), 3);
    // The target is on the scale of player_level: from 2 to 5 the rest of level 2 is 45, then
    // level 3 takes 60 and level 4 takes 100, 205 in all.
    EXPECT_EQ(MyExperienceHelper::GetUpgradeExp(5), 45 + 60 + 100);
    EXPECT_EQ(MyExperienceHelper::GetUpgradeExp(2), 0) << "the current level";
    EXPECT_EQ(MyExperienceHelper::GetUpgradeExp(1), 0) << "a lower level";
    // The number of deals doesn't go below 1, even though no experience is missing.
    EXPECT_EQ(MyExperienceHelper::PlayNumberToUpgradeLevel(2), 1) << "a level already reached";
    At(2, 40);  // 20 short: one deal; 21 short: two
    EXPECT_EQ(MyExperienceHelper::PlayNumberToUpgradeLevel(3), 1);
    At(2, 39);
    EXPECT_EQ(MyExperienceHelper::PlayNumberToUpgradeLevel(3), 2);
    EXPECT_FLOAT_EQ(MyExperienceHelper::LevelProgress(), 39.f / 60.f);
}

TEST_F(LevelProgressTest, AGrantAdvancesThroughTheBandsAndAHugeOneIsCountedWhole) {
    MyExperienceHelper::level_experience_configs.clear();  // the default band: 10 a level
    int level = 0, total = 0;
    MyExperienceHelper::Advance(level, total, 25);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(total, 5);

    MyExperienceHelper::level_experience_configs =
        MyExperienceHelper::ParseBands(*TableAsset::Text("play_levels.csv"));
    level = 0;
    total = 0;
    // One level at 20, three at 60 and five at 100 make nine levels, and the last 7 points stay as
    // the remainder.
    MyExperienceHelper::Advance(level, total, 20 + 60 * 3 + 100 * 5 + 7);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(total, 7);
    level = 0;
    total = 0;
    // At 240 points a level, about 2.1 billion points give close to nine million levels. What is
    // left must be less than the next level needs.
    MyExperienceHelper::Advance(level, total, INT_MAX);
    EXPECT_GT(level, 8'000'000);
    EXPECT_LT(total, MyExperienceHelper::LevelExperience(level));
}

TEST_F(LevelProgressTest, ACreditPaysTheCoinsOfEveryLevelReachedAndSavesThatFrame) {
    // The payment is measured against the balance before it, so the test doesn't depend on the
    // starting coins.
    const int coins = BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins);
    At(0, 10);
    // Shown levels 2, 3, 4 and 5 reached, 10 into level 5.
    const MyExperienceHelper::Gain gain = MyExperienceHelper::Credit(10 + 60 + 60 + 60 + 10);
    EXPECT_EQ(gain.first_level, 0);
    EXPECT_EQ(gain.level, 4);
    EXPECT_EQ(gain.total, 10);
    EXPECT_EQ(gain.level_coins, 50 + 60 + 150) << "coins at 2 and 3 and the chest at 5";
    EXPECT_EQ(GameData::Get().player_level, 4);
    EXPECT_EQ(BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins), coins + 260);
    // The credit only marks the record as waiting to be saved; the next frame writes it.
    EXPECT_TRUE(GameData::SavePending());
    h.Frames(1);
    EXPECT_EQ(StoredRecord().player_level, 4);
    EXPECT_EQ(MyExperienceHelper::Credit(0).experience, 0) << "nothing for nothing";
}

TEST_F(LevelProgressTest, TheRewardsTableSkipsItsHeaderAndShortLinesAndDrawsZeroCoinsOnce) {
    mx::log::ClearRecent();
    const auto rows =
        LevelRewardHelper::ParseRows("play_level,booster_coins,box_id\n2,50,\n3,40\n\n4,-5, box_1 \n6,0,\n");
    // The header, the blank line and \"3,40\" with its two cells drop out. \"2,50,\" stays,
    // because its empty last cell still counts as a cell.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].booster_coins, 50);
    EXPECT_FALSE(rows[0].IsSpecialReward());
    // The spaces around the id in the table are trimmed.
    EXPECT_EQ(rows[1].box_id, "box_1");
    // Amounts of -5 and 0 are both replaced by a drawn one within the range.
    for (const auto* row : {&rows[1], &rows[2]}) {
        EXPECT_GE(row->booster_coins, LevelRewardHelper::kDrawnCoinsMin);
        EXPECT_LE(row->booster_coins, LevelRewardHelper::kDrawnCoinsMax);
    }
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "fewer than three cells"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "-5 coins"));
    // Drawn once: the track keeps the amount for the run.
    LevelRewardHelper::AppendRows(rows);
    // The range starts after its first level: the chest at 5 isn't counted, only the row at 6. The
    // second call would show a fresh draw.
    EXPECT_EQ(LevelRewardHelper::LevelCoins(5, 6), rows[2].booster_coins);
    EXPECT_EQ(LevelRewardHelper::LevelCoins(5, 6), rows[2].booster_coins);
}

TEST_F(LevelProgressTest, TheTrackSortsStablyByLevel) {
    LevelRewardHelper::level_reward_configs = {Aquarium(1), Decoration(3)};
    // The new rows are merged with the track and sorted by level; 11 was added before 33, so it
    // stays first at level 4.
    LevelRewardHelper::AppendRows({Coins(4, 11), Coins(2, 22), Coins(4, 33)});
    std::vector<int> coins;
    for (const auto& e : LevelRewardHelper::level_reward_configs) coins.push_back(e.booster_coins);
    EXPECT_EQ(Levels(LevelRewardHelper::level_reward_configs), (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(coins, (std::vector<int>{0, 22, 0, 11, 33})) << "two rows of one level keep their order";
}

TEST_F(LevelProgressTest, AStretchRunsFromTheLastSpecialEntryToTheNext) {
    // Both ends belong to a stretch, so the chest at 5 closes one and opens the next. With
    // level_upgrade 1, a player who has just reached 5 still gets the stretch that led there.
    const struct {
        int play_level, level_upgrade;
        std::vector<int> levels;
    } cases[] = {
        {3, 0, {1, 2, 3, 5}},  // the viewing form at shown level 3
        {5, 1, {1, 2, 3, 5}},  // the automatic form after reaching 5
        {5, 0, {5, 8}},
        {1, 0, {1, 2, 3, 5}},
        {8, 0, {}},  // beyond the last entry
        {30, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Levels(LevelRewardHelper::GetLevelRewardConfigs(c.play_level, c.level_upgrade)), c.levels)
            << c.play_level << "-" << c.level_upgrade;
}

TEST_F(LevelProgressTest, AGrantWaitingIsGivenUpToTheNextLevelThatPays) {
    At(0, 5);
    // Shown level 1 needs 20 and has 5, so 15 points reach level 2; a waiting grant of 4 is
    // smaller and is given whole.
    EXPECT_EQ(LevelRewardHelper::NextLevelExperience(1000), 15) << "the coins at level 2";
    EXPECT_EQ(LevelRewardHelper::NextLevelExperience(4), 4);
    At(6, 0);
    EXPECT_EQ(LevelRewardHelper::NextLevelExperience(1000), 100) << "the decoration at 8";
    // This is shown level 8, where the last entry stands, so no stop lies ahead and the whole
    // grant is given.
    At(7, 0);
    EXPECT_EQ(LevelRewardHelper::NextLevelExperience(1000), 1000) << "nothing ahead";
}

TEST_F(LevelProgressTest, OfTwoEntriesOnOneLevelTheSpecialOneShowsAndTheOtherIsFlownFromTheBadge) {
    const std::vector<LevelRewardConfig> stretch = {Coins(4, 70), Chest(4, 150), Decoration(6)};
    ASSERT_NE(LevelUpgradeScene::EntryAt(stretch, 4), nullptr);
    EXPECT_TRUE(LevelUpgradeScene::EntryAt(stretch, 4)->IsSpecialReward());
    // The chest's 150 are shown and not the 70 of the plain row on the same level.
    EXPECT_EQ(LevelUpgradeScene::ShownCoins(stretch, 4), 150);
    EXPECT_EQ(LevelUpgradeScene::ShownCoins(stretch, 6), 0) << "a decoration flies no coins";
    // No entry stands at level 5, which gives 0 and no error.
    EXPECT_EQ(LevelUpgradeScene::ShownCoins(stretch, 5), 0);
}

TEST_F(LevelProgressTest, TheRowAndBarPlaceEveryLevelAndARowOfOneIsCentredAndFull) {
    // Four steps spread over 710 units from -355 to 355, so neighbours stand 177.5 apart. With no
    // steps the single item goes to 0.
    EXPECT_FLOAT_EQ(LevelUpgradeScene::ItemX(1, 1, 4), -355);
    EXPECT_FLOAT_EQ(LevelUpgradeScene::ItemX(5, 1, 4), 355);
    EXPECT_FLOAT_EQ(LevelUpgradeScene::ItemX(3, 3, 0), 0);
    // Two of four steps make 0.5, and half of the next step adds 0.125, so the bar stands at
    // 0.625.
    EXPECT_FLOAT_EQ(LevelUpgradeScene::BarProgress(2, 4, 0.5f), 0.5f + 0.25f * 0.5f);
    // At the last step the progress beyond it is cut off, so the bar stays at 1.
    EXPECT_FLOAT_EQ(LevelUpgradeScene::BarProgress(4, 4, 0.5f), 1);
    EXPECT_FLOAT_EQ(LevelUpgradeScene::BarProgress(0, 0, 0), 1) << "nothing to divide by";
}

}  // namespace
