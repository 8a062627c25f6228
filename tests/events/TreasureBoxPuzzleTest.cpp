// The treasure box's and the puzzle's record work, on a fresh record and a frozen clock:
// the coin split, the progress over the tiers, a box's result paid exactly once through
// replays, OKs and round ends, and the puzzle's grid, pieces and milestones.

#include <numeric>
#include <string>
#include <vector>

#include "events/FeatureFixture.hpp"
#include "engine/Random.hpp"
#include "events/season/PuzzleData.hpp"
#include "events/season/PuzzleHelper.hpp"
#include "events/season/TreasureBoxHelper.hpp"
#include "events/season/TreasureBoxScene.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/ThemeHelper.hpp"

namespace {

// Puts both helpers back to their starting state before and after each test and saves the global
// theme lists, which some tests replace. The base set-up runs first and the base tear-down last,
// so the helpers are reset while the base's state is in place.
class TreasureBoxPuzzleTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        TreasureBoxHelper::ResetForTests();
        PuzzleHelper::ResetForTests();
        fronts_ = ThemeHelper::poker_fronts;
        backs_ = ThemeHelper::poker_backgrounds;
    }
    void TearDown() override {
        TreasureBoxHelper::ResetForTests();
        PuzzleHelper::ResetForTests();
        ThemeHelper::poker_fronts = fronts_;
        ThemeHelper::poker_backgrounds = backs_;
        // One test seeds the generator; this keeps its sequence from running on into later tests.
        mx::Random::SetSource({});
        FeatureFixture::TearDown();
    }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    // Parses a seven-day event with four boxes. After the header line, each row holds the stars a
    // box needs, the lowest and highest coin total, and 1 for a special box, which can also give a
    // card.
    static void ShippedBox() {
        TreasureBoxHelper::ParseConfig("duration_days,7\nh\n5,30,60,0\n8,50,90,0\n10,80,120,1\n12,100,150,1\n");
    }
    // Replaces both global theme lists with entries that carry only an identifier, so a test
    // decides exactly which cards exist to be won. TearDown puts the saved lists back.
    static void Themes(std::vector<std::string> fronts, std::vector<std::string> backs) {
        ThemeHelper::poker_fronts.clear();
        ThemeHelper::poker_backgrounds.clear();
        for (auto& f : fronts) {
            ThemeConfig c;
            c.identifier = f;
            ThemeHelper::poker_fronts.push_back(c);
        }
        for (auto& b : backs) {
            ThemeConfig c;
            c.identifier = b;
            ThemeHelper::poker_backgrounds.push_back(c);
        }
    }

    std::vector<ThemeConfig> fronts_, backs_;
};

TEST_F(TreasureBoxPuzzleTest, TheCoinSplitAddsUpAndKeepsItsFloorOfThree) {
    // A fixed seed makes the 200 rounds the same on every run.
    mx::Random::Seed(7);
    for (int round = 0; round < 200; ++round) {
        // The lowest total runs from 6 to 45 and the highest from 60 to 99, so the range is never
        // reversed.
        const TreasureBoxConfig tier{5, 6 + round % 40, 60 + round % 40, false};
        for (int parts : {1, 2, 3}) {
            const std::vector<int> split = TreasureBoxHelper::RandomCoins(tier, parts);
            ASSERT_EQ(static_cast<int>(split.size()), parts);
            const int total = std::accumulate(split.begin(), split.end(), 0);
            EXPECT_GE(total, tier.random_start_coins);
            EXPECT_LE(total, tier.random_limit_coins);
            // The last slot is left out because it may fall below the floor: a total of 6 in three
            // slots can only be 3, 3 and 0. With one part nothing is checked here.
            for (std::size_t i = 0; i + 1 < split.size(); ++i) EXPECT_GE(split[i], 3) << "from a total of 6";
        }
    }
    // Totals too small for the floor: never a negative slot.
    for (int total : {0, 4}) {
        // Equal limits fix the total at 0 or 4. Giving two slots their 3 out of 4 would leave -2
        // for the third, which must not happen.
        const std::vector<int> split = TreasureBoxHelper::RandomCoins({5, total, total, false}, 3);
        EXPECT_EQ(std::accumulate(split.begin(), split.end(), 0), total);
        for (int part : split) EXPECT_GE(part, 0) << total;
    }
}

TEST_F(TreasureBoxPuzzleTest, TheProgressMarksEachBoxAndDividesTheBarByItsBoxes) {
    const std::vector<TreasureBoxConfig> four{{5, 30, 60, false}, {8, 50, 90, false}, {10, 80, 120, true},
                                              {12, 100, 150, true}};
    // Box index 2 with 4 of its 10 stars. The labels add up the stars needed, 5, 5 + 8 = 13 and 13
    // + 10 = 23, and the level is 13 + 4 = 17. The bar has one equal segment for each box before
    // the last: (2 + 4/10) / 3 = 0.8.
    const auto p = TreasureBoxScene::ComputeProgress(four, 2, 4);
    EXPECT_FALSE(p.repeating);
    EXPECT_EQ(p.labels, (std::vector<int>{5, 13, 23}));
    EXPECT_EQ(p.lit, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(p.level, 17);
    EXPECT_FLOAT_EQ(p.bar, 0.8f);
    // The last box repeats, so it leaves the running sum and counts only its own stars: 6 of 12
    // gives a bar of 0.5.
    const auto last = TreasureBoxScene::ComputeProgress(four, 3, 6);
    EXPECT_TRUE(last.repeating);
    EXPECT_EQ(last.level, 6) << "only the current stars";
    EXPECT_EQ(last.repeating_label, 12);
    EXPECT_FLOAT_EQ(last.bar, 0.5f);
    // Three rows: two boxes along the bar, so it runs over two segments.
    const std::vector<TreasureBoxConfig> three(four.begin(), four.begin() + 3);
    // With three rows the third is the repeating one. One full box and 4 of 8 stars give (1 + 4/8)
    // / 2 = 0.75.
    const auto t = TreasureBoxScene::ComputeProgress(three, 1, 4);
    EXPECT_EQ(t.labels, (std::vector<int>{5, 13}));
    EXPECT_FLOAT_EQ(t.bar, 0.75f);
}

// The first table has a round of 0 days, the second a lowest coin total of -3. Either one closes
// the whole event, not just the bad row.
TEST_F(TreasureBoxPuzzleTest, ATableWithShortRoundsOrNegativeCoinsClosesTheEvent) {
    for (const char* table : {"d,0\nh\n5,30,60,0\n8,50,90,0\n10,80,120,1\n",
                              "d,7\nh\n5,-3,60,0\n8,50,90,0\n10,80,120,1\n"}) {
        TreasureBoxHelper::ParseConfig(table);
        EXPECT_FALSE(TreasureBoxHelper::Open()) << table;
        // -1 means that no event is running, which differs from a star count of 0.
        EXPECT_EQ(TreasureBoxHelper::CreditStar(), -1) << "the hooks stay idle";
    }
    mx::log::ClearRecent();
    // A lowest total of 4 is allowed but logged, since two slots at the floor of 3 already need 6
    // coins.
    TreasureBoxHelper::ParseConfig("d,7\nh\n5,4,60,0\n8,50,90,0\n10,80,120,1\n");
    EXPECT_TRUE(TreasureBoxHelper::Open());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "fewer than 6 coins"));
}

TEST_F(TreasureBoxPuzzleTest, StarsStopAtAFullBox) {
    ShippedBox();
    GameData& data = GameData::Get();
    // Seven wins against a first box that needs 5 stars; the two extra wins are not carried over.
    for (int win = 0; win < 7; ++win) TreasureBoxHelper::CreditStar();
    EXPECT_EQ(data.treasure_box_level_star, 5);
    // A full box still returns its star count, not the -1 of a closed event.
    EXPECT_EQ(TreasureBoxHelper::CreditStar(), 5);
}

TEST_F(TreasureBoxPuzzleTest, ASpecialBoxOwnsItsCardAtOnceAndPaysItsCoinsOnceAtOK) {
    ShippedBox();
    Themes({"12", "13", "14", "15"}, {"1"});
    GameData& data = GameData::Get();
    // Only front "15" is not owned yet, so the card drawn below is certain whatever the random
    // source gives.
    data.poker_fronts = {"12", "13", "14"};
    data.poker_backgrounds = {"1"};
    // Called before the box and its stars are set, because a round renewal clears the stars.
    TreasureBoxHelper::UpdateData();
    data.treasure_box_reward_index = 2;
    data.treasure_box_level_star = 10;
    const int before = Coins();
    // A special box with a card left to give pays two coin slots and the card.
    const TreasureBoxPendingReward drawn = TreasureBoxHelper::DrawReward(TreasureBoxHelper::GetTreasureBoxConfig(2), 2);
    EXPECT_EQ(drawn.coins.size(), 2u);
    EXPECT_EQ(drawn.theme_identifier, "15");
    // The card enters the record at the draw, while the coins wait for ConfirmReward. The pending
    // result in the record ties the two steps together.
    EXPECT_EQ(data.poker_fronts.back(), "15") << "owned before OK";
    // A kill before OK: the reopened box replays the same result, no second card.
    const TreasureBoxPendingReward again = TreasureBoxHelper::DrawReward(TreasureBoxHelper::GetTreasureBoxConfig(2), 2);
    // While a result is pending, DrawReward hands it back instead of drawing again, so reopening a
    // box cannot change its prize.
    EXPECT_EQ(again, drawn);
    EXPECT_EQ(std::count(data.poker_fronts.begin(), data.poker_fronts.end(), "15"), 1);
    // Confirming pays the pending total, clears it, empties the stars and moves on to the next
    // box. A second call finds nothing pending and returns 0.
    EXPECT_EQ(TreasureBoxHelper::ConfirmReward(), drawn.TotalCoins());
    EXPECT_EQ(Coins(), before + drawn.TotalCoins());
    EXPECT_EQ(data.treasure_box_level_star, 0);
    EXPECT_EQ(data.treasure_box_reward_index, 3);
    EXPECT_FALSE(data.treasure_box_pending_reward);
    EXPECT_EQ(TreasureBoxHelper::ConfirmReward(), 0) << "a double OK pays once";
    EXPECT_EQ(Coins(), before + drawn.TotalCoins());
    // Every card owned: the last (special) box pays three coin slots and counts its openings.
    Themes({"12", "13", "14", "15"}, {"1"});
    const TreasureBoxPendingReward last = TreasureBoxHelper::DrawReward(TreasureBoxHelper::GetTreasureBoxConfig(3), 3);
    EXPECT_EQ(last.coins.size(), 3u);
    // A theme kind of -1 marks a result without a card; the third coin slot takes its place.
    EXPECT_EQ(last.theme_kind, -1);
    TreasureBoxHelper::ConfirmReward();
    // The index stays on the last box, which can be opened again and again, and the counter goes
    // up instead.
    EXPECT_EQ(data.treasure_box_reward_index, 3);
    EXPECT_EQ(data.treasure_box_infinate_reward_daily_complete_number, 1);
}

TEST_F(TreasureBoxPuzzleTest, ARoundEndPaysADrawnResultOnceAndDropsAFullUnopenedBox) {
    ShippedBox();
    GameData& data = GameData::Get();
    TreasureBoxHelper::UpdateData();
    data.treasure_box_level_star = 5;
    const TreasureBoxPendingReward drawn = TreasureBoxHelper::DrawReward(TreasureBoxHelper::GetTreasureBoxConfig(0), 0);
    // Read after the draw, so the difference measured below is exactly what the round end pays.
    const int before = Coins();
    // Eight days on.
    mx::WallClock::SetSource([] { return Noon().AddDays(8); });
    MySystemHelper::ResetForTests();
    mx::log::ClearRecent();
    // The seven-day round is over by the eighth day. This one call pays the result that was drawn
    // but not confirmed, clears it and resets the stars for the next round.
    TreasureBoxHelper::UpdateData();
    EXPECT_EQ(Coins(), before + drawn.TotalCoins());
    EXPECT_FALSE(data.treasure_box_pending_reward);
    EXPECT_EQ(data.treasure_box_level_star, 0) << "the box itself is gone with its round";
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Info, "unconfirmed"));
    EXPECT_EQ(TreasureBoxHelper::ConfirmReward(), 0) << "its OK, if the screen is still up, pays nothing more";
    // A further update inside the new round finds nothing pending, so the coins stay as they are.
    TreasureBoxHelper::UpdateData();
    EXPECT_EQ(Coins(), before + drawn.TotalCoins());
    // A full box never opened is lost at renewal, as the event warns.
    data.treasure_box_level_star = 5;
    mx::WallClock::SetSource([] { return Noon().AddDays(16); });
    MySystemHelper::ResetForTests();
    TreasureBoxHelper::UpdateData();
    // Nothing was drawn from this box, so there is no pending result to pay and the stars are
    // simply cleared.
    EXPECT_EQ(data.treasure_box_level_star, 0);
    EXPECT_EQ(Coins(), before + drawn.TotalCoins());
}

// --- the puzzle ---

const char* kPuzzle = "d,{D}\ni,14\np,6\nh\n3,50,0\n6,100,0\n9,150,1\nfishes\n12,27,42\n";

// Fills the round length into the shared table text; the 3 is the length of the placeholder. Each
// row holds the pieces needed, the coins paid and 1 if the row also gives a fish, so 9 pieces pay
// 150 coins and the round's fish.
PuzzleConfig Puzzle(int duration) {
    std::string text = kPuzzle;
    text.replace(text.find("{D}"), 3, std::to_string(duration));
    return PuzzleHelper::ParseConfig(text);
}

// Rounds end every 14 days counted from the stored end, and each one starts its own duration
// before that. A seven-day round therefore runs from day 7 to day 14, a five-day one from day 9
// and a ten-day one from day 4. Times in the gap give no round.
TEST_F(TreasureBoxPuzzleTest, PuzzleRoundsComeBackOnTheirGridWhateverTheirLength) {
    const mx::DateTime end = mx::DateTime::FromCivil(2026, 12, 1);
    const struct {
        int duration;
        double days_after_end;
        // A negative value means that no round is open at that moment; otherwise the end must
        // match to the tick. The 7 and 9 day cases show that the starting moment belongs to the
        // round, and day 21 gives the next end, 28.
        double expected_end_days;  // after the old end; < 0: no round
    } cases[] = {
        {7, 3, -1},   {7, 7, 14},  {7, 13.5, 14}, {7, 20, -1}, {7, 21, 28},
        {5, 8, -1},   {5, 9, 14},  {5, 13.9, 14}, {5, 3, -1},  {10, 2, -1}, {10, 4.5, 14},
        {10, 5, 14},  {10, 14.5, -1},
    };
    for (const auto& c : cases) {
        PuzzleHelper::puzzle_config = Puzzle(c.duration);
        // Without the wanted duration the expected ends below would mean nothing, so the test
        // stops here.
        ASSERT_EQ(PuzzleHelper::puzzle_config.duration_days, c.duration);
        const auto next = PuzzleHelper::NextRoundEnd(end.Ticks(), end.AddDays(c.days_after_end));
        if (c.expected_end_days < 0) {
            EXPECT_FALSE(next) << c.duration << " days, " << c.days_after_end << " after";
        } else {
            ASSERT_TRUE(next) << c.duration << " days, " << c.days_after_end << " after";
            EXPECT_EQ(next->Ticks(), end.AddDays(c.expected_end_days).Ticks()) << c.duration;
        }
    }
    // Never stored: the first round runs from now.
    PuzzleHelper::puzzle_config = Puzzle(7);
    // A stored end of 0 means there is no grid to follow yet: the round ends seven days from the
    // time passed in.
    EXPECT_EQ(PuzzleHelper::NextRoundEnd(0, Noon())->Ticks(), Noon().AddDays(7).Ticks());
    EXPECT_TRUE(PuzzleHelper::ParseConfig("d,0\ni,14\np,6\nh\n3,50,0\n6,100,0\n9,150,1\nfishes\n12\n")
                    .puzzle_configs.empty())
        << "a round under a day never opens";
}

TEST_F(TreasureBoxPuzzleTest, PiecesAreDrawnIntoTheRecordAndMilestonesPayOnce) {
    PuzzleHelper::puzzle_config = Puzzle(7);
    SetWins(8);
    GameData& game = GameData::Get();
    // The puzzle record is optional and is built in place here. The reference points into it, so
    // replacing the record later in the test would leave it invalid.
    PuzzleData& data = game.puzzle_data.emplace();
    data.puzzle_start = true;
    // The round ends three days after the fixture's noon, so it is still running when pieces are
    // credited.
    data.NextRound(Noon().AddDays(3).Ticks());
    data.reward_numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    // Credited pieces go to next_reward_numbers first and join the shown ones only in
    // CommitPieces. With 1 to 8 held, only 9 can be drawn.
    EXPECT_EQ(PuzzleHelper::CreditPieces(1), 1);
    EXPECT_EQ(data.next_reward_numbers, (std::vector<int>{9})) << "the one missing piece";
    // Waiting pieces count as found: 8 shown and 1 waiting make up the whole grid of 9.
    EXPECT_EQ(PuzzleHelper::CreditPieces(1), 0) << "nothing left to find";

    // Two pieces crossing both coin milestones pay both rows together.
    // (Four shown, the first milestone reached but not collected yet.)
    data.reward_numbers = {1, 2, 3, 5};
    data.next_reward_numbers.clear();
    // Index 0 means that no milestone has been collected, although the four shown pieces already
    // pass the first one at 3.
    data.reward_index = 0;
    data.round_number = -4;
    ASSERT_EQ(PuzzleHelper::CreditPieces(2), 2);
    // Four shown and two waiting make 6, exactly what the second milestone needs.
    ASSERT_EQ(data.reward_numbers.size() + data.next_reward_numbers.size(), 6u);
    // Moves the waiting pieces to the shown ones and returns every milestone reached but not yet
    // collected: the rows at 3 and 6 pay 50 + 100 = 150. It does not advance reward_index itself.
    const PuzzleMilestones reached = PuzzleHelper::CommitPieces();
    EXPECT_TRUE(data.next_reward_numbers.empty());
    EXPECT_EQ(reached.rows, 2);
    EXPECT_EQ(reached.coins, 150);
    EXPECT_TRUE(reached.fishes.empty());
    // (Collect opens the rewards popup: the screen test walks it.) Once paid, nothing is owed.
    data.reward_index += reached.rows;
    EXPECT_EQ(PuzzleHelper::Reached().rows, 0) << "a second collect pays nothing";
    // The fish milestone gives the round's fish, its index taken modulo the list.
    EXPECT_EQ(PuzzleHelper::RoundFish(-4), "42");  // -4 mod 3 = 2
    data.reward_numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Two rows are already collected, so nine pieces reach only the third: 150 coins and the fish
    // of round -4.
    const PuzzleMilestones last = PuzzleHelper::Reached();
    EXPECT_EQ(last.rows, 1);
    EXPECT_EQ(last.coins, 150);
    EXPECT_EQ(last.fishes, (std::vector<std::string>{"42"}));
}

}  // namespace

namespace {

TEST_F(TreasureBoxPuzzleTest, UnknownRewardFishAreDroppedAndNoneLeftClosesThePuzzle) {
    // Makes "12" the only fish the aquarium knows, so the other numbers in the tables below count
    // as unknown.
    MyAquariumHelper::marivexes.clear();
    FishConfig known;
    known.string_fish = "12";
    MyAquariumHelper::marivexes.push_back(known);
    PuzzleConfig config = PuzzleHelper::ParseConfig("d,7\ni,14\np,6\nh\n3,50,0\n6,100,0\n9,150,1\nf\n12,999\n");
    // Changes the config in place: fish missing from the aquarium list are removed and each is
    // logged as an error.
    PuzzleHelper::DropUnknownFishes(config);
    EXPECT_EQ(config.string_fishes, (std::vector<std::string>{"12"}));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "999"));
    config = PuzzleHelper::ParseConfig("d,7\ni,14\np,6\nh\n3,50,0\n6,100,0\n9,150,1\nf\n998,999\n");
    PuzzleHelper::DropUnknownFishes(config);
    // With no fish left the last milestone could not be paid, so the milestone rows are emptied as
    // well, which closes the puzzle.
    EXPECT_TRUE(config.puzzle_configs.empty()) << "closed";
    // The list is static, and the single made-up fish must not reach other tests.
    MyAquariumHelper::marivexes.clear();
}

}  // namespace
