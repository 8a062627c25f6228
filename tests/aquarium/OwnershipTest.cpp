/*
 * Checks how many copies of a fish are owned and placed, using small tables parsed from text in
 * SetUp. Each aquarium's record keeps both counts per fish, and a special fish also has a shared
 * record in GameData's unique_fishes. Most tests write counts directly and then call one
 * MyAquariumHelper function; the later ones send fish through BuyFishes, which raises the counts,
 * places what fits, saves, and queues hub steps on MyStackHelper. The tables and the queue are
 * static, so SetUp fills the tables again and clears the queue.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/MyStackHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "events/FeatureFixture.hpp"
#include "framework/StringExtension.hpp"

namespace {

class OwnershipTest : public FeatureFixture {
protected:
    // The queue outlives the test object, so steps left here would turn up in the next test's
    // queue.
    void TearDown() override {
        MyStackHelper::ClearStack();
        FeatureFixture::TearDown();
    }

    // Decodes what the preference store holds, so a count changed in memory but not saved shows up
    // as a difference.
    GameData Stored() const {
        return GameData::LoadString(StringExtension::FromBase64(store_->GetString(GameData::kPreferenceKey)));
    }

    void SetUp() override {
        FeatureFixture::SetUp();
        // The line "h" stands for the header. The third column is the tank size: 3 for
        // aquarium_001 and 12 for aquarium_002, and the full-tank cases rest on these numbers.
        MyAquariumHelper::aquarium_configs =
            MyAquariumHelper::ParseAquariumConfigs("h\naquarium_001,1,3,0,100,\naquarium_002,5,12,0,150,\n");
        // Fish 4 is the special one, fish 5 belongs to aquarium_002, and fish 6 names
        // aquarium_404, which the aquarium table lacks.
        MyAquariumHelper::marivexes = MyAquariumHelper::ParseFishConfigs(
            "h\n1,1,1,1,1,1,aquarium_001,0,0,0\n2,1,1,1,1,1,aquarium_001,0,0,0\n3,1,1,1,1,1,aquarium_001,0,0,"
            "0\n"
            "4,3,1,1,1,1,aquarium_001,1,30,0\n5,1,1,1,1,1,aquarium_002,0,0,0\n6,1,1,1,1,1,aquarium_404,0,0,0\n");
        MyStackHelper::ClearStack();
        MyAquariumHelper::aquarium_collection_config = MyAquariumHelper::ParseCollectionConfigs(
            "h\naquarium_001,5,100,0\naquarium_001,10,200,0\naquarium_001,20,0,10\n");
        MyAquariumHelper::play_string_aquarium = "aquarium_001";
        // Calls that name no aquarium go by this saved choice.
        GameData::Get().play_string_aquarium = "aquarium_001";
    }

    // Asking creates a zero record when there is none. The reference points into the record's
    // vectors, and adding another record may move them, so use it at once.
    static FishData& Fish(const char* id, const char* aquarium = "aquarium_001") {
        return MyAquariumHelper::GetAquariumData(aquarium).GetFishData(id);
    }

    // Sets the counts directly, past the checks for room and the steps queued by BuyFishes, and
    // without saving. It can therefore also build states such as a placed copy with none owned.
    static void Own(const char* id, int owned, int placed, const char* aquarium = "aquarium_001") {
        FishData& fish = Fish(id, aquarium);
        fish.fish_number = owned;
        fish.fish_number_aquarium = placed;
    }
};

// The first request adds a record and the second finds it, so the size stays 1. Listing fish and
// looking up a shared record only read: they answer with an empty list and null.
TEST_F(OwnershipTest, RecordsAreFoundOrCreatedOnce) {
    EXPECT_FALSE(GameData::Get().aquarium_datas);
    AquariumData& first = MyAquariumHelper::GetAquariumData("aquarium_002");
    EXPECT_EQ(first.string_aquarium, "aquarium_002");
    MyAquariumHelper::GetAquariumData("aquarium_002");
    EXPECT_EQ(GameData::Get().aquarium_datas->size(), 1u);
    EXPECT_TRUE(MyAquariumHelper::GetFishesInAquarium("aquarium_009").empty());
    EXPECT_EQ(GameData::Get().aquarium_datas->size(), 1u);  // asking for fish creates no record
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4"), nullptr);
}

TEST_F(OwnershipTest, OwnedCopiesListPerAquariumAndAcrossAquariums) {
    Own("1", 3, 1);
    Own("5", 1, 0, "aquarium_002");
    // GetFishes gives one id per owned copy, placed or not: three of fish 1 and one of fish 5.
    // GetFishesInAquarium gives the placed copies, here one of the three.
    EXPECT_EQ(MyAquariumHelper::GetFishes(), (std::vector<std::string>{"1", "1", "1", "5"}));
    EXPECT_EQ(MyAquariumHelper::GetFishesInAquarium("aquarium_001"), (std::vector<std::string>{"1"}));
}

TEST_F(OwnershipTest, PlacingNeedsACopyInTheCollectionAndRoomInTheTank) {
    Own("1", 1, 1);
    EXPECT_FALSE(MyAquariumHelper::PutFish("1"));  // every copy already swims
    EXPECT_EQ(Fish("1").fish_number_aquarium, 1);
    // With one copy of fish 1 already placed, two copies of fish 2 bring the tank to its 3. Fish 3
    // is then refused for lack of room, though its copy is free.
    Own("2", 2, 0);
    EXPECT_TRUE(MyAquariumHelper::PutFish("2"));
    EXPECT_TRUE(MyAquariumHelper::PutFish("2"));
    Own("3", 1, 0);
    EXPECT_FALSE(MyAquariumHelper::PutFish("3"));  // tank of 3 is full
    EXPECT_EQ(Fish("3").fish_number_aquarium, 0);
    EXPECT_FALSE(MyAquariumHelper::PutFish("1", "aquarium_404"));  // not in the catalogue
}

TEST_F(OwnershipTest, SpecialFishArePlacedByTheirSharedCount) {
    // In this list the third value is the copies owned and the fourth the copies placed.
    GameData::Get().unique_fishes = std::vector<FishData>{{"4", 0, 1, 0}};
    EXPECT_TRUE(MyAquariumHelper::PutFish("4"));  // this aquarium's own count is 0
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4")->fish_number_aquarium, 1);
    EXPECT_EQ(Fish("4").fish_number_aquarium, 1);
    // One copy is owned and it now swims in aquarium_001, so the shared count leaves none for a
    // second tank.
    EXPECT_FALSE(MyAquariumHelper::PutFish("4", "aquarium_002"));
}

TEST_F(OwnershipTest, TakingBackLowersTheSharedCountOnlyWithACopyFromThisTank) {
    // One copy of the special fish swims in aquarium_002; none here.
    GameData::Get().unique_fishes = std::vector<FishData>{{"4", 0, 1, 1}};
    Own("4", 0, 1, "aquarium_002");
    // No copy swims in this tank, so the shared count has to stay at 1; lowering it would free a
    // copy that is still swimming in aquarium_002.
    MyAquariumHelper::CollectFish("4");
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4")->fish_number_aquarium, 1);
    EXPECT_EQ(Fish("4").fish_number_aquarium, 0);
    MyAquariumHelper::CollectFish("4", "aquarium_002");
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4")->fish_number_aquarium, 0);
    EXPECT_EQ(Fish("4", "aquarium_002").fish_number_aquarium, 0);
}

TEST_F(OwnershipTest, ProgressCountsKnownNormalFishOfItsOwnAquariumOnly) {
    Own("1", 2, 0);
    Own("2", 1, 1);
    Own("5", 1, 0);   // aquarium_002's fish, kept here under the old rule
    Own("77", 3, 0);  // no row in the fish table any more
    Own("4", 1, 0);   // special
    // Fish 1 and 2 count once each, however many copies there are, which gives 2. Fish 5 belongs
    // elsewhere, 77 is unknown and 4 is special.
    EXPECT_EQ(MyAquariumHelper::GetUnlockFishCountExcEpic(MyAquariumHelper::GetAquariumData()), 2);
    // Asked a second time so that a repeated warning would bring the count below to 2.
    EXPECT_EQ(MyAquariumHelper::GetUnlockFishCountExcEpic(MyAquariumHelper::GetAquariumData()), 2);
    int warnings = 0;
    for (const auto& line : mx::log::Recent())
        warnings += line.text.find("fish 77, which the fish table lacks") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);  // once a run
    EXPECT_EQ(Fish("77").fish_number, 3);  // the record stays
    // The same fish counts once it is recorded in its own aquarium.
    Own("5", 1, 0, "aquarium_002");
    EXPECT_EQ(MyAquariumHelper::GetUnlockFishCountExcEpic(MyAquariumHelper::GetAquariumData("aquarium_002")), 1);
}

TEST_F(OwnershipTest, CollectedCountSkipsSpecialFishAndAddsUnlockedDecorations) {
    MyDecorationsHelper::decoration_configs = MyDecorationsHelper::ParseDecorationConfigs(
        "h\na,A,aquarium_001,1\nb,B,aquarium_001,1\nc,C,aquarium_001,50\nd,D,aquarium_002,1\n");
    Own("4", 2, 0);
    Own("1", 1, 0);
    Own("2", 3, 1);
    Own("3", 1, 1);
    Fish("5");  // a zero record is no fish
    // Fish 1, 2 and 3 count once each, not by copies, which makes 3. Decorations a and b add 2; c
    // needs level 50 and d belongs to aquarium_002.
    EXPECT_EQ(MyAquariumHelper::GetCollectCountExcEpic(MyAquariumHelper::GetAquariumData()), 5);
}

TEST_F(OwnershipTest, FirstReachedUnclaimedCollectionReward) {
    // Rewards at 5, 10 and 20; 12 collected through fish of a bigger catalogue.
    std::string table = "h\n";
    for (int i = 1; i <= 12; ++i) table += std::to_string(100 + i) + ",1,1,1,1,1,aquarium_001,0,0,0\n";
    // The usual table has too few fish for this aquarium to reach the second reward, so twelve
    // normal ones take its place.
    MyAquariumHelper::marivexes = MyAquariumHelper::ParseFishConfigs(table);
    for (int i = 1; i <= 12; ++i) Own(std::to_string(100 + i).c_str(), 1, 0);
    struct Case {
        std::optional<std::vector<int>> claims;
        int expected;
    };
    // 12 collected reaches the rewards at 5 and 10 but not the one at 20. Claims are stored
    // counting from 1, while the result counts from 0: with claim 1 stored the answer is 1, the
    // second reward; with claim 2 it is 0. With both claimed, -1 means nothing is due.
    for (const Case& c : {Case{std::nullopt, 0}, Case{std::vector<int>{1}, 1}, Case{std::vector<int>{2}, 0},
                          Case{std::vector<int>{1, 2}, -1}}) {
        MyAquariumHelper::GetAquariumData().collect_completes = c.claims;
        EXPECT_EQ(MyAquariumHelper::CollectionRewardAble(), c.expected);
    }
    GameData::Get().play_string_aquarium = "aquarium_002";  // no collection rows
    EXPECT_EQ(MyAquariumHelper::CollectionRewardAble(), -1);
}

// Each case from a fresh record with aquarium_001 shown (tank of 3) and aquarium_002
// beside it (tank of 12).
TEST_F(OwnershipTest, ReceivedFishAreCountedPlacedQueuedAndSavedAtOnce) {
    struct Counts {
        const char* aquarium;
        const char* fish;
        int owned, placed;
    };
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* received;
        std::vector<Counts> after;
        int unique_owned;  // -1: no shared record
        std::vector<std::string> steps;  // queued on the hub, by name
        bool first_full;
        const char* warning = nullptr;
    };
    auto full = [] { Own("1", 3, 3); };
    // Room decides whether a copy is placed, and the aquarium it goes to decides whether the hub
    // shows it. Fish 5 goes to aquarium_002, so it queues nothing and leaves firstFishFull alone
    // even when that tank is full. Fish 6, whose aquarium is unknown, goes to the shown one. A
    // count at INT_MAX stays there with a warning instead of overflowing.
    const Case cases[] = {
        {"a fish of the shown aquarium", {}, "1", {{"aquarium_001", "1", 1, 1}}, -1, {"MyAquariumHelper::ViewFish(1)"}, false},
        {"another aquarium's fish, with room", {}, "5", {{"aquarium_002", "5", 1, 1}}, -1, {}, false},
        {"another aquarium's fish, its tank full", [] { Own("5", 12, 12, "aquarium_002"); }, "5",
         {{"aquarium_002", "5", 13, 12}}, -1, {}, false},
        {"another aquarium's fish, the shown tank full", full, "5", {{"aquarium_002", "5", 1, 1}}, -1, {}, false},
        {"a special fish, with room", {}, "4", {{"aquarium_001", "4", 1, 1}}, 1, {"MyAquariumHelper::ViewFish(4)"}, false},
        {"a special fish into a full tank", full, "4", {{"aquarium_001", "4", 1, 0}}, 1, {"MyAquariumHelper::FishInBox(4)"}, true},
        {"a fish of an unknown aquarium", {}, "6", {{"aquarium_001", "6", 1, 1}}, -1, {"MyAquariumHelper::ViewFish(6)"}, false},
        {"an unknown id", {}, "99", {}, -1, {}, false, "fish 99 is not in the fish table"},
        {"a full tank the first time", full, "2", {{"aquarium_001", "2", 1, 0}}, -1, {"MyAquariumHelper::FishInBox(2)"}, true},
        {"a full tank the second time",
         [&] {
             full();
             GameData::Get().firstFishFull = true;
         },
         "2", {{"aquarium_001", "2", 1, 0}}, -1, {}, true},
        {"a count at its limit", [] { Own("2", INT_MAX, 0); }, "2", {{"aquarium_001", "2", INT_MAX, 0}}, -1, {},
         false, "already owns 2147483647 copies of 2"},
        {"a shared count at its limit",
         [] { GameData::Get().unique_fishes = std::vector<FishData>{{"4", 0, INT_MAX, 0}}; }, "4", {}, INT_MAX, {},
         false, "2147483647 copies of the special fish 4 are owned already"},
    };
    for (const Case& c : cases) {
        // Both the stored record and the one in memory are dropped, or the counts of the case
        // before would carry over.
        store_->DeleteKey(GameData::kPreferenceKey);
        GameData::ResetForTests();
        GameData::Get().play_string_aquarium = "aquarium_001";
        MyStackHelper::ClearStack();
        if (c.before) c.before();
        // Cleared after the preparation, so a warning found later was written by BuyFishes.
        mx::log::ClearRecent();
        MyAquariumHelper::BuyFishes({c.received});

        // Read straight after BuyFishes, with no frame and no save call between, so the saving
        // must happen inside it. That holds for a refused copy too: the stored record must show
        // the INT_MAX that Own set in memory.
        const GameData saved = Stored();
        const GameData& memory = GameData::Get();
        for (const GameData* record : {&memory, &saved}) {
            const char* where = record == &saved ? " (stored)" : "";
            for (const Counts& counts : c.after) {
                const FishData* fish = nullptr;
                // A named empty vector keeps both sides of the conditional below an lvalue of the
                // same type, so the loop walks the record itself. With a temporary here it would
                // walk a copy, and the pointer kept in fish would dangle after the loop.
                const std::vector<AquariumData> none;
                for (const AquariumData& data : record->aquarium_datas ? *record->aquarium_datas : none)
                    if (data.string_aquarium == counts.aquarium)
                        for (const FishData& f : data.string_fishes)
                            if (f.string_fish == counts.fish) fish = &f;
                ASSERT_NE(fish, nullptr) << c.name << where;
                EXPECT_EQ(fish->fish_number, counts.owned) << c.name << where;
                EXPECT_EQ(fish->fish_number_aquarium, counts.placed) << c.name << where;
            }
            const FishData* unique = nullptr;
            const std::vector<FishData> no_uniques;
            for (const FishData& f : record->unique_fishes ? *record->unique_fishes : no_uniques)
                if (f.string_fish == c.received) unique = &f;
            // -1 stands for a fish with no shared record, to tell it from a shared record with a
            // count of 0.
            EXPECT_EQ(unique ? unique->fish_number : -1, c.unique_owned) << c.name << where;
            EXPECT_EQ(record->firstFishFull, c.first_full) << c.name << where;
        }
        std::vector<std::string> queued, waiting;
        for (const StackMethodClass& step : MyStackHelper::queued_stacks) {
            queued.push_back(step.name);
            // Builds the expected waiting list from the queue: a swim-in step needs one id in
            // view_fishes, a FishInBox step none.
            if (step.name.starts_with("MyAquariumHelper::ViewFish")) waiting.push_back(c.received);
        }
        EXPECT_EQ(queued, c.steps) << c.name;
        EXPECT_EQ(MyAquariumHelper::view_fishes, waiting) << c.name << ": one waiting id a queued swim-in";
        if (c.warning) {
            EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, c.warning)) << c.name;
        }
    }
}

TEST_F(OwnershipTest, ThreeCopiesWithRoomForTwoSwimInTwiceAndFlyOnce) {
    // Takes one of the three places, so two of the three copies bought next are placed and the
    // third sets off the full-tank step.
    Own("1", 1, 1);
    MyAquariumHelper::BuyFishes({"2", "2", "2"});
    EXPECT_EQ(Fish("2").fish_number, 3);
    EXPECT_EQ(Fish("2").fish_number_aquarium, 2);
    EXPECT_EQ(MyAquariumHelper::view_fishes, (std::vector<std::string>{"2", "2"}));
    std::vector<std::string> queued;
    for (const StackMethodClass& step : MyStackHelper::queued_stacks) queued.push_back(step.name);
    EXPECT_EQ(queued, (std::vector<std::string>{"MyAquariumHelper::ViewFish(2)", "MyAquariumHelper::ViewFish(2)",
                                                "MyAquariumHelper::FishInBox(2)"}));
    EXPECT_TRUE(GameData::Get().firstFishFull);
    // The tank is full and firstFishFull is set, so this fish is counted without a new step and
    // the queue stays at three.
    MyAquariumHelper::BuyFishes({"3"});
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 3u);  // never again
    MyStackHelper::ClearStack();
    EXPECT_TRUE(MyAquariumHelper::view_fishes.empty());  // their steps went with the queue
}

}  // namespace
