/*
 * Checks how many fish copies the spawn queue picks and which depth band each one takes. A test
 * places copies in the aquarium data, starts a pass on the helper's host, then counts the entries
 * of view_depth_fishes by band and by fish. The tables, the placed copies and that list are shared
 * static state, so the fixture puts them back to a known start for every test, and copies have to
 * be placed before the pass that should see them. Only the last test moves time forward, to check
 * the pace at which reserved fish are really made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "app/GameTypes.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/Random.hpp"
#include "framework/BehaviourScript.hpp"
#include "support/AppHarness.hpp"

namespace {

// The spawn queue's passes over a catalogue of twelve fish, with no live aquarium: what a
// pass reserves in view_depth_fishes is what the tank would show (creations without a
// background give their reservation up a frame later, so each test reads the list at once).
class SpawnQueueTest : public ::testing::Test {
protected:
    // The resets run before the tables are filled, so nothing set here is undone by them. The
    // fixed seed makes any random draw repeat from run to run.
    void SetUp() override {
        mx::Random::Seed(17);
        GameData::ResetForTests();
        MyAquariumHelper::ResetForTests();
        SystemInfoHelper::system_available = true;
        MyAquariumHelper::aquarium_configs =
            MyAquariumHelper::ParseAquariumConfigs("h\naquarium_001,1,20,0,100,\n");
        std::string fishes = "h\n";
        // The twelve rows differ only in their id, so no fish is favoured by its own settings and
        // the tests can speak of copies alone.
        for (int i = 1; i <= 12; ++i) fishes += std::to_string(i) + ",1,1,0.6,1,1,aquarium_001,0,0,0\n";
        MyAquariumHelper::marivexes = MyAquariumHelper::ParseFishConfigs(fishes);
        MyAquariumHelper::play_string_aquarium = "aquarium_001";
        GameData::Get().play_string_aquarium = "aquarium_001";
        // The start positions 0, 2, 5 and 8 tell the bands apart: the first test expects 0 for a
        // first-band fish, 8 for a last-band one, and 2 or 5 for the middle.
        MyAquariumHelper::aquarium_depth_configs = {
            {0, 2, -500, -150}, {2, 5, -350, 250}, {5, 8, -150, 450}, {8, 10, 150, 550}};
    }
    void TearDown() override {
        MyAquariumHelper::ResetForTests();
        SystemInfoHelper::ResetForTests();
    }

    // Sets both counters to the same value instead of adding to them, so a second call for a fish
    // replaces its earlier number.
    static void Place(const std::string& fish, int copies) {
        FishData& data = MyAquariumHelper::GetAquariumData("aquarium_001").GetFishData(fish);
        data.fish_number = copies;
        data.fish_number_aquarium = copies;
    }
    // Each of the first n fish once.
    static void PlaceDistinct(int n) {
        for (int i = 1; i <= n; ++i) Place(std::to_string(i), 1);
    }
    // Returns once the routine reaches its first wait. Reservations are already in the list by
    // then, while the creations that follow need time to pass.
    static void Pass() {
        MyAquariumHelper::Host()->StartRoutine(MyAquariumHelper::LoadingFishByQueueRunning());
    }

    struct Bands {
        int first = 0, last = 0, middle = 0;
        bool operator==(const Bands&) const = default;
    };
    static Bands Count() {
        // Each entry lands in exactly one counter, so the three always add up to the list's size.
        Bands b;
        for (const auto& e : MyAquariumHelper::view_depth_fishes) {
            if (e->min_depth)
                ++b.first;
            else if (e->max_depth)
                ++b.last;
            else
                ++b.middle;
        }
        return b;
    }
    // Counts reservations by fish id, whether or not the fish has been created yet.
    static int Swimming(const std::string& fish) {
        const auto& list = MyAquariumHelper::view_depth_fishes;
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [&](const auto& e) { return e->string_fish == fish; }));
    }

    // Built before SetUp and destroyed after TearDown, so it outlives the routines that a test
    // leaves on the host.
    AppHarness app;
};

TEST_F(SpawnQueueTest, AnEmptyTankFillsItsBandsByTarget) {
    // Placed copies 1..10 and 12 (capped at 10) into an empty tank.
    const Bands expected[] = {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 1}, {2, 1, 2},
                              {3, 1, 2}, {3, 1, 3}, {4, 1, 3}, {4, 1, 4}, {4, 1, 5}};
    for (int placed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        SCOPED_TRACE(placed);
        // This drops the copies placed in the round before, and with them the chosen aquarium,
        // which is why the name is set again before placing.
        GameData::ResetForTests();
        GameData::Get().play_string_aquarium = "aquarium_001";
        MyAquariumHelper::view_depth_fishes.clear();
        PlaceDistinct(placed);
        Pass();
        // Row n - 1 holds the bands for n copies. Three copies read row 2, {2, 1, 0}; twelve are
        // cut to ten and read row 9, {4, 1, 5}.
        const Bands want = expected[std::min(placed, 10) - 1];
        EXPECT_EQ(Count(), want);
        for (const auto& e : MyAquariumHelper::view_depth_fishes) {
            // Has to stop the test on null, since the next line reads through the pointer.
            ASSERT_TRUE(e->depth_config);
            const float z = e->depth_config->start_position_z;
            if (e->min_depth) {
                EXPECT_EQ(z, 0);
            }
            if (e->max_depth) {
                EXPECT_EQ(z, 8);
            }
            if (!e->min_depth && !e->max_depth) {
                EXPECT_TRUE(z == 2 || z == 5) << "a middle band";
            }
        }
        for (int i = 1; i <= placed; ++i) EXPECT_LE(Swimming(std::to_string(i)), 1) << "no copy twice";
        // Ends the pass that is still creating fish, so that it cannot touch the list while the
        // next round is counting.
        MyAquariumHelper::Host()->StopAllRoutines();
    }
}

TEST_F(SpawnQueueTest, OverlappingPassesNeverSpawnACopyTwiceAndALeaverIsReplacedInItsKindOfBand) {
    PlaceDistinct(12);
    Pass();
    Pass();  // starts while the first is still creating: it counts the first's reservations
    ASSERT_EQ(MyAquariumHelper::view_depth_fishes.size(), 10u);
    for (int i = 1; i <= 12; ++i) EXPECT_LE(Swimming(std::to_string(i)), 1);

    for (const char* kind : {"first", "last", "middle"}) {
        SCOPED_TRACE(kind);
        auto& list = MyAquariumHelper::view_depth_fishes;
        auto it = std::find_if(list.begin(), list.end(), [kind](const auto& e) {
            const std::string k = kind;
            return k == "first" ? e->min_depth : k == "last" ? e->max_depth : !e->min_depth && !e->max_depth;
        });
        ASSERT_NE(it, list.end());
        const std::string left = (*it)->string_fish;
        list.erase(it);
        // Counted after the erase, so it holds nine fish. Losing a first-band fish gives {3, 1,
        // 5}, and the pass must bring back {4, 1, 5}, not merely a tenth fish in some other band.
        const Bands before = Count();
        Pass();
        ASSERT_EQ(list.size(), 10u);
        const Bands after = Count();
        EXPECT_EQ(after.first + after.last + after.middle, before.first + before.last + before.middle + 1);
        EXPECT_EQ(Count(), (Bands{4, 1, 5}));
        for (int i = 1; i <= 12; ++i) EXPECT_LE(Swimming(std::to_string(i)), 1);
    }
}

TEST_F(SpawnQueueTest, ThreeCopiesOfOneFishSwimTwoNearAndOneDeep) {
    // The same bands as for three different fish: the targets follow the number of copies, not the
    // number of kinds.
    Place("4", 3);
    Pass();
    EXPECT_EQ(Count(), (Bands{2, 1, 0}));
    EXPECT_EQ(Swimming("4"), 3);
}

TEST_F(SpawnQueueTest, AFishJoinedAboveTheCapKeepsTheMiddleFromRefillingButNotTheDeep) {
    // Eleven placed fish against a cap of ten leave one spare, so a gap that stays open later is
    // not for want of a fish.
    PlaceDistinct(11);
    Pass();
    ASSERT_EQ(MyAquariumHelper::view_depth_fishes.size(), 10u);
    // A placed fish drops in at once, over the cap, counting with the first band.
    Place("12", 1);
    MyAquariumHelper::ViewFish("12");
    ASSERT_EQ(MyAquariumHelper::view_depth_fishes.size(), 11u);
    auto& list = MyAquariumHelper::view_depth_fishes;
    // Eleven entries become ten, which is the cap again, so the next pass adds nothing. Taking the
    // deep fish afterwards leaves nine, and that gap is filled.
    list.erase(
        std::find_if(list.begin(), list.end(), [](const auto& e) { return !e->min_depth && !e->max_depth; }));
    Pass();
    EXPECT_EQ(list.size(), 10u) << "a middle leaver is not replaced";
    list.erase(std::find_if(list.begin(), list.end(), [](const auto& e) { return e->max_depth; }));
    Pass();
    EXPECT_EQ(Count().last, 1) << "a deep leaver is";
}

TEST_F(SpawnQueueTest, CopiesWaitingToSwimInOrUnknownAreNeverSpawned) {
    Place("3", 1);
    // The only copy of fish 3 is already in the waiting list, so the pass must subtract it and
    // find none free.
    MyAquariumHelper::view_fishes = {"3"};
    Place("99", 2);  // no row in the fish table
    Pass();
    EXPECT_TRUE(MyAquariumHelper::view_depth_fishes.empty());
}

TEST_F(SpawnQueueTest, TakingBackACopyNotMadeYetDropsItsReservation) {
    // Both copies are reserved and neither is created, so taking one back has to remove an entry
    // from the list, leaving one.
    Place("5", 2);
    Pass();
    ASSERT_EQ(Swimming("5"), 2);
    MyAquariumHelper::RealseViewFish("5");
    EXPECT_EQ(Swimming("5"), 1);
}

TEST_F(SpawnQueueTest, ShortDepthTablesLendTheirRowsAndAnEmptyOneTheDefaultBand) {
    PlaceDistinct(10);
    // Two rows for four bands: the split stays {4, 1, 5}, and every fish gets one of the two rows,
    // never a null one.
    MyAquariumHelper::aquarium_depth_configs = {{1, 3, -100, 100}, {6, 9, 0, 300}};
    Pass();
    EXPECT_EQ(Count(), (Bands{4, 1, 5}));
    for (const auto& e : MyAquariumHelper::view_depth_fishes) {
        ASSERT_TRUE(e->depth_config);
        EXPECT_TRUE(e->depth_config->start_position_z == 1 || e->depth_config->start_position_z == 6);
    }
    // The first pass is stopped before its list and table are cleared, and the log is emptied so
    // that the error found below can only come from the second pass.
    MyAquariumHelper::Host()->StopAllRoutines();
    MyAquariumHelper::view_depth_fishes.clear();
    MyAquariumHelper::aquarium_depth_configs.clear();
    mx::log::ClearRecent();
    Pass();
    EXPECT_EQ(MyAquariumHelper::view_depth_fishes.size(), 10u);
    for (const auto& e : MyAquariumHelper::view_depth_fishes)
        EXPECT_FALSE(e->depth_config) << "the default band";
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "depth table is empty"));
}

TEST_F(SpawnQueueTest, ALowTierShowsFiveFish) {
    // Lowers the cap from ten to five. The split is then the one that five copies get in a
    // full-tier tank, {2, 1, 2}.
    SystemInfoHelper::system_available = false;
    PlaceDistinct(12);
    Pass();
    EXPECT_EQ(Count(), (Bands{2, 1, 2}));
}

TEST_F(SpawnQueueTest, APassSendsOneFishEvery1Point4Seconds) {
    // A background to swim in, and the fish's shipped bundles.
    GameTypes::Register();
    mx::ShippedData::SetDir(MX_DATA_DIR);
    mx::Node* background = mx::Node::Create("background");
    MyAquariumHelper::play_aquarium_background = background;
    PlaceDistinct(3);
    Pass();
    EXPECT_EQ(MyAquariumHelper::view_depth_fishes.size(), 3u) << "all reserved at once";
    // Fish are due at about 0, 1.4 and 2.8 seconds. The checks leave a gap around 1.4 and stop
    // before 2.8, because t is a sum of rounded 0.1 steps and a creation may fall one step to
    // either side.
    for (double t = 0.1; t < 3.5; t += 0.1) {
        app.Seconds(0.1);
        const std::size_t made = background->ChildCount();
        if (t < 1.3) {
            EXPECT_EQ(made, 1u) << t;
        }
        if (t > 1.5 && t < 2.7) {
            EXPECT_EQ(made, 2u) << t;
        }
    }
    EXPECT_EQ(background->ChildCount(), 3u);
    mx::AssetBundles::UnloadAll(true);
}

}  // namespace
