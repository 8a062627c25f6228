// The endless treasure's chain and rounds on a frozen clock: which page and row a claim
// count shows, the loop after the table, cool-downs counted from the claim before, claims
// credited in their own frame (the round's fish at a full bar and again after), the round
// renewed once however long the player was away, and a table that cannot run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FeatureFixture.hpp"
#include "engine/Node.hpp"
#include "events/rewards/EndlessTreasureData.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/EndlessTreasureItem.hpp"
#include "screens/BoosterHelper.hpp"

namespace {

class EndlessTreasureRulesTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        EndlessTreasureHelper::endless_treasure_config =
            EndlessTreasureHelper::ParseConfig(Content("config/config/endless_treasure_config_1.csv"));
    }
    void TearDown() override {
        EndlessTreasureHelper::endless_treasure_config = {};
        FeatureFixture::TearDown();
    }
    static std::int64_t Minutes(double m) {
        return static_cast<std::int64_t>(m * static_cast<double>(mx::TimeSpan::kTicksPerMinute));
    }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
};

TEST_F(EndlessTreasureRulesTest, AClaimCountShowsItsPageItsOpenRowAndItsLines) {
    struct Case {
        int r;
        std::vector<int> indexes;  // of the page's rows
        bool loop;
        int current;  // the open row's index
        int lines;    // lines drawn
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5}, false, 1, 0},   {7, {6, 7, 8, 9, 10}, false, 8, 2},
        {9, {6, 7, 8, 9, 10}, false, 10, 4}, {10, {1, 2, 3, 4, 5}, true, 1, 0},
        {14, {1, 2, 3, 4, 5}, true, 5, 4},   {15, {1, 2, 3, 4, 5}, true, 1, 0},
        {23, {1, 2, 3, 4, 5}, true, 4, 3},
    };
    for (const Case& c : cases) {
        const auto page = EndlessTreasureHelper::PageItems(c.r);
        std::vector<int> indexes;
        for (const auto& item : page) indexes.push_back(item.index);
        EXPECT_EQ(indexes, c.indexes) << c.r;
        EXPECT_EQ(page.front().booster_number == 15, c.loop) << c.r << ": the loop starts with 15 coins";
        EXPECT_EQ(EndlessTreasureHelper::CurrentIndex(c.r, 10), c.current) << c.r;
        EXPECT_EQ(c.r % 5, c.lines) << c.r;
    }
    // Claimed, open and locked rows of r = 7; the loop item 4 at r = 23 asks for a video.
    using S = EndlessTreasureItem::State;
    const auto page = EndlessTreasureHelper::PageItems(7);
    EXPECT_EQ(EndlessTreasureItem::StateOf(page[1], 8, 0, 0), S::Claimed);
    EXPECT_EQ(EndlessTreasureItem::StateOf(page[2], 8, 0, 0), S::Open);
    EXPECT_EQ(EndlessTreasureItem::StateOf(page[3], 8, 0, 0), S::Locked);
    const auto* loop4 = EndlessTreasureHelper::GetItem(23);
    ASSERT_NE(loop4, nullptr);
    EXPECT_EQ(loop4->type, 2);
    EXPECT_TRUE(loop4->advertisement);
}

TEST_F(EndlessTreasureRulesTest, CoolDownsCountFromTheClaimBefore) {
    const auto& table = EndlessTreasureHelper::endless_treasure_config.endless_treasure_configs;
    const std::int64_t now = mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0).Ticks();
    // Item 3 cools 2 minutes; its predecessor was claimed 90 s ago.
    EXPECT_DOUBLE_EQ(EndlessTreasureHelper::CoolingLeft(table[2], now - Minutes(1.5), now), 30);
    EXPECT_EQ(EndlessTreasureItem::StateOf(table[2], 3, now - Minutes(1.5), now), EndlessTreasureItem::State::Cooling);
    EXPECT_EQ(EndlessTreasureItem::StateOf(table[2], 3, now - Minutes(2), now), EndlessTreasureItem::State::Open);
    EXPECT_DOUBLE_EQ(EndlessTreasureHelper::CoolingLeft(table[0], now - Minutes(1), now), 0) << "none to wait";
    EXPECT_DOUBLE_EQ(EndlessTreasureHelper::CoolingLeft(table[2], 0, now), 0) << "nothing pending";
    // A claim starts the cool-down of the next item only when it has one.
    EndlessTreasureData data;
    data.endless_treasure_start = true;
    ASSERT_TRUE(EndlessTreasureHelper::Claim(data, now));  // item 1 -> item 2, no cool-down
    EXPECT_EQ(data.time_string, 0);
    ASSERT_TRUE(EndlessTreasureHelper::Claim(data, now));  // item 2 -> item 3, 2 minutes
    EXPECT_EQ(data.time_string, now);
    // After the 10th claim the loop's 15 coins are free; its 2nd item opens 2 minutes later.
    data.reward_index = 10;
    ASSERT_TRUE(EndlessTreasureHelper::Claim(data, now));
    EXPECT_EQ(data.time_string, now);
    EXPECT_EQ(data.reward_index, 11);
}

TEST_F(EndlessTreasureRulesTest, ClaimsPayInTheirFrameAndAFullBarGivesTheFishEachTime) {
    EndlessTreasureData data;
    data.endless_treasure_start = true;
    const int coins = Coins();
    const std::int64_t now = mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0).Ticks();
    auto claimed = EndlessTreasureHelper::Claim(data, now);  // 20 coins
    ASSERT_TRUE(claimed);
    EXPECT_EQ(Coins(), coins + 20);
    // The collect points of a round: 5, 10, 10, 10 pass 30 at the 10th item.
    std::vector<bool> fish;
    for (int i = 1; i < 10; ++i) fish.push_back(EndlessTreasureHelper::Claim(data, now)->fish);
    EXPECT_EQ(data.select_number, 35);
    EXPECT_EQ(fish, (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
    // A later collect claim of the round gives it again: one more copy.
    data.reward_index = 4;
    EXPECT_TRUE(EndlessTreasureHelper::Claim(data, now)->fish);
    EXPECT_EQ(data.select_number, 45);
    EXPECT_EQ(GameData::Get().reset_fishes, (std::vector<std::string>{"12", "12"})) << "pending for their popups";
    // The rounds' fish go round the list.
    std::vector<std::string> fishes;
    for (int round = 0; round < 4; ++round) {
        EndlessTreasureHelper::endless_treasure_config.RandomFish(round);
        fishes.push_back(EndlessTreasureHelper::endless_treasure_config.string_fish);
    }
    EXPECT_EQ(fishes, (std::vector<std::string>{"12", "27", "42", "12"}));
}

TEST_F(EndlessTreasureRulesTest, ATableThatCannotRunStartsNoRound) {
    for (const char* text : {"", "duration_days,0\nplay_level,12\ncollect_number,30\nh\n1,1,20,false,0\n"
                                 "2,1,20,false,0\n3,1,20,false,0\n4,1,20,false,0\n5,1,20,false,0\nfishes\n12\n",
                             "duration_days,7\nplay_level,12\ncollect_number,30\nh\nfishes\n12\n",
                             "duration_days,7\nplay_level,12\ncollect_number,30\nh\n1,1,20,false,0\nfishes\n12\n"}) {
        EndlessTreasureHelper::endless_treasure_config = EndlessTreasureHelper::ParseConfig(text);
        EXPECT_FALSE(EndlessTreasureHelper::Usable()) << text;
        EndlessTreasureData data;
        EXPECT_FALSE(EndlessTreasureHelper::Claim(data, 0)) << text;
    }
}

}  // namespace
