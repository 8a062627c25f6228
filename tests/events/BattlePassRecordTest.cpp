/*
 * Drives the battle pass rules directly on the game record, with no screen open. A fixture loads a
 * small table and starts a running round; each round test then sets the record's counters and
 * claim lists and calls the helper. Won points wait in next_reward_number until PlayInPoints moves
 * them through the tiers, which opens a free and a video claim per tier reached. Claims pay
 * boosters and add collect points, which in turn buy prizes. Helper state and the screen stack are
 * static, so they are cleared both before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MyStackHelper.hpp"
#include "events/FeatureFixture.hpp"
#include "events/season/MyBattlePassHelper.hpp"
#include "screens/BoosterHelper.hpp"

namespace {

// Three tiers of 5, 10 and 8 points; two prizes of 10 and 15 collect points.
const char* kTable =
    "days,7\nplay,5\nwarm,3\nnext,2\nbig\n"
    "12#27,10,200,10\n13,15,400,20\nheader\n"
    "5,20,0,4\nvideo,40,2,6\n"
    "10,30,0,0\nvideo,60,0,12\n"
    "8,50,1,7\nvideo,70,0,5\n";

class BattlePassRecordTest : public FeatureFixture {
protected:
    // The table must be parsed after ResetForTests, which would otherwise run over the config just
    // set. The round starts with its tutorial seen and seven days left, the state in which won
    // points count.
    void SetUp() override {
        FeatureFixture::SetUp();
        MyBattlePassHelper::ResetForTests();
        MyStackHelper::ClearStack();
        MyBattlePassHelper::battle_pass_config = MyBattlePassHelper::ParseConfig(kTable);
        SetWins(5);
        BattlePassData& round = GameData::Get().battle_pass_data.emplace();
        round.battle_pass_start = true;
        round.round_tutorial = true;
        round.limit_ticks = Noon().AddDays(7).Ticks();
        round.play_level = 5;
    }
    void TearDown() override {
        MyStackHelper::ClearStack();
        MyBattlePassHelper::ResetForTests();
        FeatureFixture::TearDown();
    }
    // Dereferences the optional directly, so it needs the round that SetUp emplaced.
    static BattlePassData& Round() { return *GameData::Get().battle_pass_data; }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    static int Shells() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kShell); }
};

TEST_F(BattlePassRecordTest, NewPointsFillTiersInOneStepAndCarryTheRest) {
    // 12 new points on the first tier with 3 shown: it completes (10 carried), the second
    // completes with 0 left, the third shows 0 of 8.
    Round().reward_number = 3;
    Round().next_reward_number = 12;
    const BattlePassFill fill = MyBattlePassHelper::PlayInPoints();
    EXPECT_EQ(fill.first_tier, 0);
    EXPECT_EQ(fill.reached, (std::vector<int>{0, 1}));
    EXPECT_EQ(fill.reward_number, 0);
    EXPECT_EQ(Round().normal_index, 2);
    EXPECT_EQ(Round().next_reward_number, 0);
    // A reached tier goes into both lists, because its free and its video reward are claimed
    // separately.
    EXPECT_EQ(Round().normal_indexs, (std::vector<int>{0, 1}));
    EXPECT_EQ(Round().video_indexs, (std::vector<int>{0, 1}));
    // Points past the last tier stay in the record; nothing fills beyond it.
    Round().next_reward_number = 20;
    // The third tier takes 8 of the 20 points and the other 12 stay in reward_number.
    EXPECT_EQ(MyBattlePassHelper::PlayInPoints().reached, (std::vector<int>{2}));
    EXPECT_EQ(Round().normal_index, 3);
    EXPECT_EQ(Round().reward_number, 12);
    EXPECT_FALSE(MyBattlePassHelper::Available()) << "every tier reached";
    EXPECT_TRUE(MyBattlePassHelper::PlayInPoints().reached.empty());
}

TEST_F(BattlePassRecordTest, EachClaimPaysOnceAndAClaimedTierDoesNothing) {
    Round().normal_index = 3;
    Round().normal_indexs = {0, 1, 2};
    Round().video_indexs = {0, 1, 2};
    const int coins = Coins();
    BattlePassClaim claim = MyBattlePassHelper::ClaimFree(1);  // 30 coins, no collect points
    EXPECT_TRUE(claim.paid);
    EXPECT_EQ(claim.collect, 0);
    EXPECT_FALSE(claim.bought);
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_FALSE(MyBattlePassHelper::ClaimFree(1).paid) << "a second tap";
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_FALSE(MyBattlePassHelper::ClaimFree(7).paid) << "a tier the table lacks";
    // A video claim with shells while no screen is open: the shells fly on the hub at once.
    const int shells = Shells();
    // The caller passes the round in which the video was started, so that a renewal during the
    // video can be told apart.
    EXPECT_TRUE(MyBattlePassHelper::ClaimVideo(0, Round().round_number).paid);
    EXPECT_EQ(Shells(), shells + 2);
    EXPECT_EQ(GameData::Get().remain_diamand, 0);
    EXPECT_FALSE(MyBattlePassHelper::ClaimVideo(0, Round().round_number).paid);
    EXPECT_EQ(Round().video_indexs, (std::vector<int>{1, 2}));
    // Only the video line of tier 0 brought collect points, 0 + 6; that is under the first prize's
    // 10, so nothing was bought.
    EXPECT_FLOAT_EQ(Round().collect_number, 6);
}

TEST_F(BattlePassRecordTest, AVideoWatchedAcrossARenewalPaysItsLinesAndGivesTheNewRoundNothing) {
    Round().normal_index = 1;
    Round().video_indexs = {0};
    const int old_round = Round().round_number;
    // Renewal happens between the start of the video and its claim, so old_round no longer matches
    // the record.
    Round().NextRound(Noon().AddDays(7).Ticks(), 7);
    Round().video_indexs = {0};  // the new round has reached tier 0 as well
    const int coins = Coins();
    BattlePassClaim claim = MyBattlePassHelper::ClaimVideo(0, old_round);
    EXPECT_TRUE(claim.paid);
    // Tier 0's video line still pays its 40 coins, but its 6 collect points belong to the ended
    // round and are dropped.
    EXPECT_EQ(Coins(), coins + 40);
    EXPECT_FLOAT_EQ(Round().collect_number, 0);
    EXPECT_EQ(Round().video_indexs, (std::vector<int>{0})) << "the new round's claim stays";
}

TEST_F(BattlePassRecordTest, CollectPointsBuyOnePrizePerClaimKeepTheSurplusAndTheLastKeepsItsPoints) {
    Round().normal_index = 3;
    Round().normal_indexs = {0, 2};
    Round().video_indexs = {0, 1, 2};
    Round().collect_number = 5;
    // 5 + 6 = 11 reach the first prize (10): it is bought, 1 is left.
    BattlePassClaim first = MyBattlePassHelper::ClaimVideo(0, 0);
    ASSERT_TRUE(first.bought);
    EXPECT_EQ(first.prize_index, 0);
    EXPECT_EQ(first.prize_fish, "12") << "round 0 offers the list's first fish";
    EXPECT_EQ(Round().current_show_fish_index, 1);
    EXPECT_FLOAT_EQ(Round().collect_number, 1);
    // Its lines and fish wait in the record until the rewards popup pays them.
    const GameData& data = GameData::Get();
    // The amounts are the 200 coins and 10 shells of the first prize's row.
    EXPECT_EQ(data.reset_boosters, (std::vector<BoosterConfig>{{"booster_coins", 200}, {"booster_shell", 10}}));
    EXPECT_EQ(data.reset_fishes, (std::vector<std::string>{"12"}));
    // 1 + 12 = 13 do not reach 15; 13 + 7 = 20 do: the last prize, and the points stay.
    EXPECT_FALSE(MyBattlePassHelper::ClaimVideo(1, 0).bought);
    BattlePassClaim last = MyBattlePassHelper::ClaimFree(2);
    ASSERT_TRUE(last.bought);
    EXPECT_EQ(last.prize_index, 1);
    EXPECT_EQ(Round().current_show_fish_index, 2);
    EXPECT_FLOAT_EQ(Round().collect_number, 20);
    EXPECT_FALSE(MyBattlePassHelper::OfferedPrize());
    // Tier 0's free line is still claimable and adds 4 points to the 20, yet with both prizes gone
    // no total can buy again.
    EXPECT_FALSE(MyBattlePassHelper::ClaimFree(0).bought) << "nothing left to buy";
}

TEST_F(BattlePassRecordTest, WonDealsKeepTheirPointsOnlyWhileTheRoundCounts) {
    MyBattlePassHelper::LevelCompleted(1);
    EXPECT_EQ(Round().next_reward_number, 1);
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 1u) << "the fly-in";
    MyBattlePassHelper::LevelCompleted(4);  // 5 in all: the first tier fills, the screen opens itself
    // The points are only pending: the tier fills when PlayInPoints runs, not when the deal is
    // won.
    EXPECT_EQ(Round().next_reward_number, 5);
    // One entry from the first win, then two more: the second fly-in and the screen's opening.
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 3u);
    MyBattlePassHelper::LevelCompleted(0);
    Round().round_tutorial = false;
    MyBattlePassHelper::LevelCompleted(3);
    Round().round_tutorial = true;
    // One tick before Noon() is enough for the round to count as over.
    Round().limit_ticks = Noon().Ticks() - 1;
    MyBattlePassHelper::LevelCompleted(3);
    EXPECT_EQ(Round().next_reward_number, 5) << "no points, no tutorial, or a round over add nothing";
}

TEST_F(BattlePassRecordTest, ATierOrPrizeNeedingNoPointsNeedsOne) {
    // Emptied first, so that the warning found below can only come from this parse.
    mx::log::ClearRecent();
    const BattlePassConfig config = MyBattlePassHelper::ParseConfig(
        "days,7\nplay,5\nwarm,3\nnext,2\nbig\n1,0,0,0\n2,-3,0,0\nheader\n0,1,0,0\nvideo,1,0,0\n");
    // Asserted rather than expected, since the next line indexes the list.
    ASSERT_EQ(config.battle_pass_configs.size(), 1u);
    EXPECT_EQ(config.battle_pass_configs[0].total_number, 1);
    EXPECT_EQ(config.big_rewards_configs[0].terms_of_exchange, 1);
    EXPECT_EQ(config.big_rewards_configs[1].terms_of_exchange, 1);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "needs 1"));
}

}  // namespace
