// The theme catalogue: the table and path formats, the defaults a player owns, the prize
// rules, the win animation's choice and the flight's samples.

#include <gtest/gtest.h>

#include "app/GameData.hpp"
#include "screens/ThemeHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

// Compares each component with a small tolerance, since scaled and centred coordinates are float
// results that need not match to the last bit.
void ExpectNear(mx::Vec3 a, mx::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A small catalogue stands in for the shipped one: backgrounds 1 to 3, fronts 12 to 15 and three
// animations. The harness member is built before SetUp and destroyed after TearDown, so both run
// while it is alive.
class ThemeHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::ResetForTests();
        ThemeHelper::poker_backgrounds = ThemeHelper::ParseBackgrounds("1,001.png\n2,002.png\n3,003.png\n");
        ThemeHelper::poker_fronts = ThemeHelper::ParseFronts("12,12\n13,13\n14,14\n15,15\n");
        // The parser gets its path files through a callback, so no file is needed here; each
        // animation receives the same two-point path.
        ThemeHelper::poker_animations = ThemeHelper::ParseAnimations(
            "wave.txt,wave.png,0\nheart.txt,heart.png,500\nspiral.txt,spiral.png,1000\n",
            [](std::string_view) { return std::optional<std::string>("540 960 1080 960"); });
    }
    // The catalogue and the player data are static and outlive a test, so both are cleared for
    // whichever test comes next.
    void TearDown() override {
        ThemeHelper::ResetProcess();
        GameData::ResetForTests();
    }
    AppHarness h;
};

TEST_F(ThemeHelperTest, TablesGiveTheirFoldersAndBundlesAndShortLinesAreSkipped) {
    // Blanks around a cell are trimmed and the number is padded to three digits, so 5 becomes 005.
    // A line with one cell is dropped, while an unreadable number keeps its row and counts as 0.
    const auto fronts = ThemeHelper::ParseFronts(" 12 , 5\nonly\n7,x\n");
    ASSERT_EQ(fronts.size(), 2u);
    EXPECT_EQ(fronts[0].identifier, "12");
    EXPECT_EQ(fronts[0].asset_path, "Assets/Builds/themes/poker_fronts/005/prefabs");
    EXPECT_EQ(fronts[0].textures_path, "Assets/Builds/themes/poker_fronts/005/textures");
    EXPECT_EQ(fronts[0].asset_bundle, "poker_fronts_005.assetbundle");
    EXPECT_EQ(fronts[1].asset_bundle, "poker_fronts_000.assetbundle");  // unreadable number: 0
    const auto backs = ThemeHelper::ParseBackgrounds("1, 002.png \n9\n");
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0].asset_path, "assets/builds/themes/poker_backgrounds/002.png");
    EXPECT_EQ(backs[0].asset_bundle, "poker_backgrounds_002.assetbundle");
    // One row of three remains: the second has no path file, which is logged, and the last has two
    // cells instead of three.
    const auto anis = ThemeHelper::ParseAnimations("a.txt,a.png,12\nmissing.txt,m.png,0\nshort,x\n",
                                                   [](std::string_view name) -> std::optional<std::string> {
                                                       // Comparing the end of the name works whatever
                                                       // folder the parser puts in front of it.
                                                       if (name.ends_with("missing.txt")) return std::nullopt;
                                                       return "540 960";
                                                   });
    ASSERT_EQ(anis.size(), 1u);
    EXPECT_EQ(anis[0].thumbnail, "assets/builds/themes/play_animations/a.png");
    EXPECT_EQ(anis[0].asset_bundle, "play_animations_a.assetbundle");
    EXPECT_EQ(anis[0].number_coins, 12);
    EXPECT_TRUE(AppHarness::LogContains("missing.txt is missing"));
}

TEST_F(ThemeHelperTest, PathPointsAreCentredAndAnOddTokenIsIgnored) {
    auto p = ThemeHelper::ParsePath("540 960 1080 960");
    ASSERT_EQ(p.size(), 2u);
    // The x values 540 and 1080 have their middle at 810, and 100 pixels make one unit: (540 -
    // 810) / 100 = -2.7. Both y values are 960, so they centre to 0.
    ExpectNear(p[0], {-2.7f, 0, 0});
    ExpectNear(p[1], {2.7f, 0, 0});
    p = ThemeHelper::ParsePath("540 960 7");
    ASSERT_EQ(p.size(), 1u);
    // The 7 has no partner and is dropped. The single point left is its own centre and lands on
    // the origin.
    ExpectNear(p[0], {0, 0, 0});
}

TEST_F(ThemeHelperTest, FaceNamesCountSuitAndRankFromOne) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "f/poker_1_1.prefab"}, {13, "f/poker_1_13.prefab"}, {14, "f/poker_2_1.prefab"}, {52, "f/poker_4_13.prefab"}};
    // The cases sit on the suit borders. Card 13 is still suit 1, rank 13; card 14 gives (14 - 1)
    // / 13 + 1 = 2 and starts again at rank 1.
    for (const auto& [n, name] : cases) EXPECT_EQ(ThemeHelper::PokerFrontName("f", n), name);
}

TEST_F(ThemeHelperTest, ANewPlayerOwnsTheDefaultsAndFrontsThirteenAndFourteenAlways) {
    ThemeHelper::ApplyDefaults();
    GameData& d = GameData::Get();
    EXPECT_EQ(d.select_poker_front, "12");
    EXPECT_EQ(d.select_poker_front_last, "12");
    EXPECT_EQ(d.poker_fronts, (std::vector<std::string>{"12", "13", "14"}));
    EXPECT_EQ(d.select_poker_background, "1");
    EXPECT_EQ(d.poker_backgrounds, std::vector<std::string>{"1"});
    EXPECT_EQ(d.poker_animations, std::vector<std::string>{"wave.txt"});
    EXPECT_EQ(d.poker_animations_unlock, std::vector<std::string>{"wave.txt"});
    // The list is optional, and the defaults must create it even though it starts empty; the
    // ASSERT guards the dereference that follows.
    ASSERT_TRUE(d.bedisplayed_animations);
    EXPECT_TRUE(d.bedisplayed_animations->empty());

    // For a player who already owns fronts, the order is kept, 13 is not added twice and the
    // missing 14 is appended. Front 12 is not forced in, because it is a default for an empty
    // list.
    d.poker_fronts = {"15", "13"};
    ThemeHelper::ApplyDefaults();
    EXPECT_EQ(d.poker_fronts, (std::vector<std::string>{"15", "13", "14"}));
}

TEST_F(ThemeHelperTest, PrizesComeOnlyFromUnownedTableEntries) {
    GameData& d = GameData::Get();
    d.poker_backgrounds = {"1", "2", "3"};
    // Five owned ids against four fronts in the table would look complete by count alone, so
    // ownership has to be checked entry by entry. With all backgrounds owned, a front is the one
    // kind left to win.
    d.poker_fronts = {"12", "13", "99", "98", "97"};  // stale ids count for nothing
    EXPECT_TRUE(ThemeHelper::IsThemePoskerRewardAble());
    for (int i = 0; i < 20; ++i) {
        auto [kind, config] = ThemeHelper::NextThemeReward();
        EXPECT_EQ(kind, ThemeRewardType::poker_front);
        ASSERT_NE(config, nullptr);
        // Fronts 14 and 15 are both unowned, yet 14, the earlier one in the table, is expected on
        // each of the 20 draws.
        EXPECT_EQ(config->identifier, "14");
    }
    d.poker_fronts = {"12", "13", "14", "15"};
    EXPECT_FALSE(ThemeHelper::IsThemePoskerRewardAble());
    // With nothing left to win the config is null, so a caller has to check it before use.
    EXPECT_EQ(ThemeHelper::NextThemeReward().second, nullptr);
}

TEST_F(ThemeHelperTest, AFreshlyBoughtAnimationPlaysAtTheNextWinOnce) {
    GameData& d = GameData::Get();
    d.poker_animations = {"wave.txt", "heart.txt"};
    d.bedisplayed_animations = std::vector<std::string>{"spiral.txt", "heart.txt"};  // spiral is switched off
    // spiral.txt is first in the queue but not among the player's switched-on animations, so it is
    // passed over and stays queued. heart.txt is taken and removed, which is what makes it play
    // once.
    AnimationConfig* a = ThemeHelper::ChooseWinAnimation();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->identifier, "heart.txt");
    EXPECT_EQ(*d.bedisplayed_animations, std::vector<std::string>{"spiral.txt"});
    // The queue now holds just the switched-off spiral.txt, so the choice falls back to the two
    // that are on. Repeating it gives a wrong random pick a chance to show.
    for (int i = 0; i < 20; ++i) {
        const std::string id = ThemeHelper::ChooseWinAnimation()->identifier;
        EXPECT_TRUE(id == "wave.txt" || id == "heart.txt") << id;
    }
    d.poker_animations = {"gone.txt"};
    EXPECT_EQ(ThemeHelper::ChooseWinAnimation()->identifier, "wave.txt");  // none on: the first
}

TEST_F(ThemeHelperTest, FiftyTwoCardsShareFortyFourSamplesAndFewCardsGetOneEach) {
    std::vector<mx::Vec3> line;
    for (int i = 0; i < 10; ++i) line.push_back({static_cast<float>(i * 100), 0, 0});
    // The ten points run from x = 0 to 900, and the last sample must sit exactly on the end of the
    // path. With 44 samples, the last eight of 52 cards reuse samples 0 to 7.
    const auto samples = ThemeHelper::SamplePath(line, 52);
    ASSERT_EQ(samples.size(), 44u);
    ExpectNear(samples.back(), {900, 0, 0});
    EXPECT_EQ(44 % static_cast<int>(samples.size()), 0);  // card 45 starts at sample 0 again
    EXPECT_EQ(ThemeHelper::SamplePath(line, 5).size(), 5u);
    EXPECT_EQ(ThemeHelper::SamplePath(line, 8).size(), 8u);
    EXPECT_TRUE(ThemeHelper::SamplePath(line, 0).empty());
    EXPECT_TRUE(ThemeHelper::SamplePath({}, 52).empty());
    // The copy is rotated and the start wraps round: 4 % 3 = 1, so it begins at the second point
    // and ends with the first, giving 2, 3, 1.
    const auto c = ThemeHelper::CloneVector3({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 4);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].x, 2);
    EXPECT_EQ(c[2].x, 1);
}

TEST_F(ThemeHelperTest, AWidePathIsShrunkToTheScreenLessItsMargin) {
    std::vector<mx::Vec3> path = {{-6, 1, 0}, {6, -1, 0}};  // 1200 px wide
    ThemeHelper::FitWidth(path);
    // The factor is 1008 / 1200 * 0.95 = 0.798, which takes x from -6 to about -4.79. y is scaled
    // by the same factor, so the shape is kept.
    const float f = (1080.f - 72.f) / 1200.f * 0.95f;
    ExpectNear(path[0], {-6 * f, 1 * f, 0});
    std::vector<mx::Vec3> narrow = {{-2, 0, 0}, {2, 0, 0}};
    ThemeHelper::FitWidth(narrow);
    // Four units are 400 pixels, well inside the 1008 available, so a narrow path is left as it is
    // and not stretched.
    ExpectNear(narrow[1], {2, 0, 0});
}

}  // namespace
