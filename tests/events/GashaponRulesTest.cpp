// The capsule machine's stock and refresh on a frozen clock and a seeded generator: the
// refresh grid from the first day's midnight, the draw by style weight, the first play's
// rare capsule, the two correcting counters, and fills that stop when nothing is left to
// draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FeatureFixture.hpp"
#include "aquarium/FishConfig.hpp"
#include "engine/Random.hpp"
#include "events/rewards/GashaponHelper.hpp"

namespace {

// Drives the capsule machine through GashaponHelper's static state and compares the stocks it
// leaves in each aquarium's AquariumData. A test picks a table, a catalogue in
// MyAquariumHelper::marivexes and, where time matters, a frozen clock, then calls UpdateGashapon
// for the timed path or Refresh to draw one aquarium's stock directly. The table, catalogue, clock
// and random seed are shared globals, so the fixture lays them down anew around every test. This
// default table unlocks at level 1, wants five capsules, refreshes every 8 hours and weighs three
// styles 70, 25 and 5.
constexpr const char* kTable = "play_level,1\nnum,5\nrefresh_time,8\nfish_style,weight\n1,70\n2,25\n3,5\n";

FishConfig Fish(const std::string& id, int style, const std::string& aquarium = "aquarium_001", bool special = false) {
    FishConfig f;
    f.string_fish = id;
    f.fish_style = style;
    f.string_aquarium = aquarium;
    f.isSpecial = special;
    return f;
}

class GashaponRulesTest : public FeatureFixture {
protected:
    // The base fixture goes first because the steps below build on the state it leaves. The fixed
    // seed then makes each run repeat the same draws.
    void SetUp() override {
        FeatureFixture::SetUp();
        GashaponHelper::ResetForTests();
        mx::Random::Seed(28);
        Table(kTable);
        // Two aquariums: six common, three rare and two epic fish here, plus a special one.
        auto& fish = MyAquariumHelper::marivexes;
        for (int i = 1; i <= 6; ++i) fish.push_back(Fish("c" + std::to_string(i), 1));
        for (int i = 1; i <= 3; ++i) fish.push_back(Fish("r" + std::to_string(i), 2));
        fish.push_back(Fish("e1", 3));
        fish.push_back(Fish("e2", 3));
        // Has the epic style and sits in the first aquarium, so nothing but its special flag can
        // keep it out of a stock.
        fish.push_back(Fish("s1", 3, "aquarium_001", true));
        // b1 to b4 are common, b5 and b6 epic, and there is no rare one. Six fish are just one
        // more than a stock of five needs.
        for (int i = 1; i <= 6; ++i) fish.push_back(Fish("b" + std::to_string(i), i <= 4 ? 1 : 3, "aquarium_002"));
        for (const char* id : {"aquarium_001", "aquarium_002"}) {
            AquariumConfig a;
            a.string_aquarium = id;
            MyAquariumHelper::aquarium_configs.push_back(a);
        }
        // The current aquarium matters to the refresh: in the grid test's 07:30 case it alone gets
        // a stock.
        MyAquariumHelper::play_string_aquarium = "aquarium_001";
        // One win meets the table's play_level of 1.
        SetWins(1);
    }
    void TearDown() override {
        GashaponHelper::ResetForTests();
        FeatureFixture::TearDown();
    }

    // Replaces the whole configuration, so a test can switch tables halfway. A refused text leaves
    // the machine locked instead of keeping the previous table.
    static void Table(const std::string& text) { GashaponHelper::Config = GashaponHelper::ParseConfig(text); }
    // The lambda holds a copy of t, so time stands still until the next call. MySystemHelper is
    // reset along with the clock so that it starts afresh under the new time.
    static void At(mx::DateTime t) {
        mx::WallClock::SetSource([t] { return t; });
        MySystemHelper::ResetForTests();
    }
    static mx::DateTime Day(int day, int hour, int minute = 0, int second = 0) {
        return mx::DateTime::FromCivil(2027, 3, day, hour, minute, second);
    }
    static AquariumData& Data(const char* id) { return MyAquariumHelper::GetAquariumData(id); }
    // An unknown id gives -1, which equals no style in use, so a comparison fails plainly instead
    // of reading through a null pointer.
    static int Style(const std::string& id) {
        const FishConfig* f = MyAquariumHelper::GetFishConfig(id);
        return f ? f->fish_style : -1;
    }
    static void Own(const char* aquarium, const std::vector<std::string>& ids) {
        for (const std::string& id : ids) Data(aquarium).GetFishData(id).fish_number = 1;
    }
};

TEST_F(GashaponRulesTest, RefusedTablesKeepTheMachineLocked) {
    // The refused tables in turn: no text, a refresh period of 0, a stock size of 0, no style
    // rows, and style 1 listed twice. The level of 100 below is far above play_level, so a refusal
    // can come from the table alone.
    for (const char* text : {"", "play_level,1\nnum,5\nrefresh_time,0\nh\n1,70\n",
                             "play_level,1\nnum,0\nrefresh_time,8\nh\n1,70\n", "play_level,1\nnum,5\nrefresh_time,8\nh\n",
                             "play_level,1\nnum,5\nrefresh_time,8\nh\n1,70\n1,20\n"}) {
        Table(text);
        EXPECT_FALSE(GashaponHelper::PlayGashaponAble(100)) << text;
        // A locked machine must not even create its saved data.
        GashaponHelper::UpdateGashapon();
        EXPECT_FALSE(GameData::Get().gashapon_data) << text;
    }
    Table(kTable);
    EXPECT_FALSE(GashaponHelper::PlayGashaponAble(0));
    EXPECT_TRUE(GashaponHelper::PlayGashaponAble(1));
}

TEST_F(GashaponRulesTest, TheRefreshGridRunsFromTheFirstDaysMidnight) {
    struct Case {
        const char* what;
        mx::DateTime unlock;  // the first use
        mx::DateTime later;   // a second call (the unlock again for none)
        // The expected last and end ticks. In each case the end is the anchor plus the 8 hour
        // period.
        mx::DateTime anchor, end;
        bool first_drawn, second_drawn;  // each aquarium's stock after the calls
        bool redrawn;                    // the second call drew the stocks again
    };
    // Marks fall at 00:00, 08:00 and 16:00. An unlock at 10:15 has one full period behind it since
    // midnight, so its anchor is 08:00. At 04:00 the next day 20 hours have passed since that
    // anchor, which holds two full periods, so the anchor moves 16 hours to midnight and the
    // stocks are drawn a single time.
    const Case cases[] = {
        {"07:30, only the current one", Day(1, 7, 30), Day(1, 7, 30), Day(1, 0), Day(1, 8), true, false, false},
        {"10:15, all at once", Day(1, 10, 15), Day(1, 10, 15), Day(1, 8), Day(1, 16), true, true, false},
        {"20 h after 08:00: once, two periods", Day(1, 10, 15), Day(2, 4), Day(2, 0), Day(2, 8), true, true, true},
        {"exactly one period after: nothing", Day(1, 10, 15), Day(1, 16), Day(1, 8), Day(1, 16), true, true, false},
        {"a second later: redrawn", Day(1, 10, 15), Day(1, 16, 0, 1), Day(1, 16), Day(2, 0), true, true, true},
        {"clock set back: waits", Day(1, 10, 15), Day(1, 3), Day(1, 8), Day(1, 16), true, true, false},
    };
    for (const Case& c : cases) {
        // The stored ticks go back to 0 with the data, or a case would continue the grid of the
        // one before it.
        GameData& fresh = GameData::Get();
        fresh.gashapon_data.reset();
        fresh.aquarium_datas.reset();
        fresh.gashapon_start_ticks = fresh.gashapon_last_ticks = fresh.gashapon_end_ticks = 0;
        Data("aquarium_001");
        Data("aquarium_002");
        At(c.unlock);
        GashaponHelper::UpdateGashapon();
        // A marker stock tells a redraw from none.
        const bool marked = c.later.Ticks() != c.unlock.Ticks();
        if (marked) {
            // One capsule differs in size from a full stock of five. The ids must be in the
            // catalogue, since an update drops those it doesn't find.
            Data("aquarium_001").gashapon_fishes = {"c1"};
            Data("aquarium_002").gashapon_fishes = {"b1"};
        }
        At(c.later);
        GashaponHelper::UpdateGashapon();
        const GameData& g = GameData::Get();
        EXPECT_EQ(g.gashapon_last_ticks, c.anchor.Ticks()) << c.what;
        EXPECT_EQ(g.gashapon_end_ticks, c.end.Ticks()) << c.what;
        // The start keeps the first use, even when a later call has moved the anchor.
        EXPECT_EQ(g.gashapon_start_ticks, c.unlock.Ticks()) << c.what;
        EXPECT_EQ(!Data("aquarium_001").gashapon_fishes.empty(), c.first_drawn) << c.what;
        EXPECT_EQ(!Data("aquarium_002").gashapon_fishes.empty(), c.second_drawn) << c.what;
        // Without a marker the size says nothing about a redraw: the 10:15 case has its five
        // capsules from the first draw.
        if (marked) {
            EXPECT_EQ(Data("aquarium_002").gashapon_fishes.size() == 5, c.redrawn) << c.what;
        }
    }
}

TEST_F(GashaponRulesTest, StocksHoldFiveDistinctCapsulesAndAnAquariumsFirstIsRare) {
    for (int round = 0; round < 200; ++round) {
        // Even rounds leave gashapon_first false, so the first play is still ahead and the front
        // capsule must be epic. Odd rounds set it and so test the trade of an all-common stock,
        // which a guaranteed epic would hide.
        Data("aquarium_001").gashapon_first = round % 2 == 1;
        GashaponHelper::Refresh("aquarium_001");
        const auto& stock = Data("aquarium_001").gashapon_fishes;
        // Asserted, not expected, because stock[0] is read further down.
        ASSERT_EQ(stock.size(), 5u);
        EXPECT_EQ(std::set<std::string>(stock.begin(), stock.end()).size(), 5u);
        EXPECT_EQ(std::count(stock.begin(), stock.end(), "s1"), 0) << "special fish never enter a stock";
        if (round % 2 == 0) {
            EXPECT_EQ(Style(stock[0]), 3) << "before the first play";
        }
        EXPECT_FALSE(std::all_of(stock.begin(), stock.end(), [](const std::string& id) { return Style(id) == 1; }))
            << "an all-common stock trades one for another style";
    }
}

TEST_F(GashaponRulesTest, DrawsFollowTheWeightsAndNeverAnUnweightedStyle) {
    Table("play_level,1\nnum,5\nrefresh_time,8\nfish_style,weight\n1,70\n2,30\n3,0\n");
    std::vector<FishConfig> candidates = MyAquariumHelper::GetFishConfigInAquarium("aquarium_001");
    // Goes into the local copy, so the catalogue stays as it was.
    candidates.push_back(Fish("x9", 9));  // a style the table does not name
    std::map<int, int> seen;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const FishConfig* f = GashaponHelper::RandomFish(candidates);
        ASSERT_NE(f, nullptr);
        ++seen[f->fish_style];
    }
    EXPECT_EQ(seen[3], 0);
    EXPECT_EQ(seen[9], 0);
    // The weight belongs to the style, not to each fish. If all six common and three rare fish
    // carried their own, the common share would be 420 of 510, or 0.82. The standard deviation
    // over 20,000 draws is about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(seen[1] / static_cast<double>(kDraws), 0.70, 0.02);
    EXPECT_NEAR(seen[2] / static_cast<double>(kDraws), 0.30, 0.02);
    // Nothing weighed: no fish.
    Table("play_level,1\nnum,5\nrefresh_time,8\nfish_style,weight\n1,0\n");
    EXPECT_EQ(GashaponHelper::RandomFish(candidates), nullptr);
}

TEST_F(GashaponRulesTest, TheRareCounterBringsAnUnownedFishToTheFrontOnTheThirdRefresh) {
    // One capsule a stock, no epic ever drawn, every fish owned but r1.
    Table("play_level,1\nnum,1\nrefresh_time,8\nfish_style,weight\n1,70\n2,25\n3,0\n");
    Own("aquarium_001", {"c1", "c2", "c3", "c4", "c5", "c6", "r2", "r3", "e1", "e2"});
    AquariumData& data = Data("aquarium_001");
    // The first play counts as done, or its epic capsule would disturb the counter.
    data.gashapon_first = true;
    data.gashapon_no_new_fish = -5;  // a broken counter reads 0
    std::vector<int> counters;
    for (int i = 0; i < 3; ++i) {
        GashaponHelper::Refresh("aquarium_001");
        counters.push_back(Data("aquarium_001").gashapon_eqic);
    }
    // Two refreshes without an epic count up to 2. The third brings the correction and puts the
    // counter back to 0. With one capsule a stock, the front is the whole stock, and r1 is the one
    // fish not owned.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Data("aquarium_001").gashapon_fishes, (std::vector<std::string>{"r1"}));
}

TEST_F(GashaponRulesTest, FillsStopWhenNothingIsLeftToDraw) {
    // Every fish owned: the new-fish counter grows and never acts; stocks stay full.
    Own("aquarium_002", {"b1", "b2", "b3", "b4", "b5", "b6"});
    Data("aquarium_002").gashapon_first = true;
    for (int i = 1; i <= 6; ++i) {
        GashaponHelper::Refresh("aquarium_002");
        // Four common fish can't fill five places, so an epic one has to join them although style
        // 2 holds most of the remaining weight and has no fish here.
        EXPECT_EQ(Data("aquarium_002").gashapon_fishes.size(), 5u);
        EXPECT_EQ(Data("aquarium_002").gashapon_no_new_fish, i);
    }
    // Ten capsules wanted of three candidates: three, quietly.
    Table("play_level,1\nnum,10\nrefresh_time,8\nfish_style,weight\n1,70\n2,25\n3,5\n");
    MyAquariumHelper::marivexes = {Fish("a", 1, "aquarium_003"), Fish("b", 2, "aquarium_003"),
                                   Fish("c", 3, "aquarium_003")};
    GashaponHelper::Refresh("aquarium_003");
    EXPECT_EQ(Data("aquarium_003").gashapon_fishes.size(), 3u);
    // A style that almost always wins but is used up: the draws run out, warned.
    Table("play_level,1\nnum,3\nrefresh_time,8\nfish_style,weight\n1,2000000000\n2,1\n");
    // Once a and b are taken, z comes up about once in two billion draws, so the fill needs a
    // bound on its attempts. The weights add up to 2,000,000,001, which still fits a 32-bit int.
    MyAquariumHelper::marivexes = {Fish("a", 1, "aquarium_004"), Fish("b", 1, "aquarium_004"),
                                   Fish("z", 2, "aquarium_004")};
    Data("aquarium_004").gashapon_first = true;
    // Without this, a warning logged earlier could satisfy the check below.
    mx::log::ClearRecent();
    GashaponHelper::Refresh("aquarium_004");
    EXPECT_LE(Data("aquarium_004").gashapon_fishes.size(), 3u);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "draws"));
    // An aquarium without an epic fish gets no first-play capsule and still fills.
    Table(kTable);
    MyAquariumHelper::marivexes = {Fish("a", 1, "aquarium_005"), Fish("b", 2, "aquarium_005")};
    GashaponHelper::Refresh("aquarium_005");
    EXPECT_EQ(Data("aquarium_005").gashapon_fishes.size(), 2u);
}

TEST_F(GashaponRulesTest, CapsulesOfFishTheCatalogueLostAreDroppedAtTheNextUpdate) {
    At(Day(1, 9));
    GashaponHelper::UpdateGashapon();
    Data("aquarium_001").gashapon_fishes = {"c1", "gone", "r1"};
    // The clock hasn't moved, so no refresh is due and the clean-up is the one thing that can
    // change the stock. The kept capsules stay in order, and the gap isn't filled up.
    GashaponHelper::UpdateGashapon();
    EXPECT_EQ(Data("aquarium_001").gashapon_fishes, (std::vector<std::string>{"c1", "r1"}));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "gone"));
}

}  // namespace
