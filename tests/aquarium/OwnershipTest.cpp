#include <string>
#include <vector>

#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "events/FeatureFixture.hpp"

namespace {

class OwnershipTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        MyAquariumHelper::aquarium_configs =
            MyAquariumHelper::ParseAquariumConfigs("h\naquarium_001,1,3,0,100,\naquarium_002,5,12,0,150,\n");
        MyAquariumHelper::marivexes = MyAquariumHelper::ParseFishConfigs(
            "h\n1,1,1,1,1,1,aquarium_001,0,0,0\n2,1,1,1,1,1,aquarium_001,0,0,0\n3,1,1,1,1,1,aquarium_001,0,0,"
            "0\n"
            "4,3,1,1,1,1,aquarium_001,1,30,0\n5,1,1,1,1,1,aquarium_002,0,0,0\n");
        MyAquariumHelper::aquarium_collection_config = MyAquariumHelper::ParseCollectionConfigs(
            "h\naquarium_001,5,100,0\naquarium_001,10,200,0\naquarium_001,20,0,10\n");
        MyAquariumHelper::play_string_aquarium = "aquarium_001";
        GameData::Get().play_string_aquarium = "aquarium_001";
    }

    static FishData& Fish(const char* id, const char* aquarium = "aquarium_001") {
        return MyAquariumHelper::GetAquariumData(aquarium).GetFishData(id);
    }

    static void Own(const char* id, int owned, int placed, const char* aquarium = "aquarium_001") {
        FishData& fish = Fish(id, aquarium);
        fish.fish_number = owned;
        fish.fish_number_aquarium = placed;
    }
};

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
    EXPECT_EQ(MyAquariumHelper::GetFishes(), (std::vector<std::string>{"1", "1", "1", "5"}));
    EXPECT_EQ(MyAquariumHelper::GetFishesInAquarium("aquarium_001"), (std::vector<std::string>{"1"}));
}

TEST_F(OwnershipTest, PlacingNeedsACopyInTheCollectionAndRoomInTheTank) {
    Own("1", 1, 1);
    EXPECT_FALSE(MyAquariumHelper::PutFish("1"));  // every copy already swims
    EXPECT_EQ(Fish("1").fish_number_aquarium, 1);
    Own("2", 2, 0);
    EXPECT_TRUE(MyAquariumHelper::PutFish("2"));
    EXPECT_TRUE(MyAquariumHelper::PutFish("2"));
    Own("3", 1, 0);
    EXPECT_FALSE(MyAquariumHelper::PutFish("3"));  // tank of 3 is full
    EXPECT_EQ(Fish("3").fish_number_aquarium, 0);
    EXPECT_FALSE(MyAquariumHelper::PutFish("1", "aquarium_404"));  // not in the catalogue
}

TEST_F(OwnershipTest, SpecialFishArePlacedByTheirSharedCount) {
    GameData::Get().unique_fishes = std::vector<FishData>{{"4", 0, 1, 0}};
    EXPECT_TRUE(MyAquariumHelper::PutFish("4"));  // this aquarium's own count is 0
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4")->fish_number_aquarium, 1);
    EXPECT_EQ(Fish("4").fish_number_aquarium, 1);
    EXPECT_FALSE(MyAquariumHelper::PutFish("4", "aquarium_002"));
}

TEST_F(OwnershipTest, TakingBackLowersTheSharedCountOnlyWithACopyFromThisTank) {
    // One copy of the special fish swims in aquarium_002; none here.
    GameData::Get().unique_fishes = std::vector<FishData>{{"4", 0, 1, 1}};
    Own("4", 0, 1, "aquarium_002");
    MyAquariumHelper::CollectFish("4");
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4")->fish_number_aquarium, 1);
    EXPECT_EQ(Fish("4").fish_number_aquarium, 0);
    MyAquariumHelper::CollectFish("4", "aquarium_002");
    EXPECT_EQ(MyAquariumHelper::GetUniqueFishData("4")->fish_number_aquarium, 0);
    EXPECT_EQ(Fish("4", "aquarium_002").fish_number_aquarium, 0);
}

TEST_F(OwnershipTest, CollectedCountSkipsSpecialFishAndAddsUnlockedDecorations) {
    MyDecorationsHelper::decoration_configs = MyDecorationsHelper::ParseDecorationConfigs(
        "h\na,A,aquarium_001,1\nb,B,aquarium_001,1\nc,C,aquarium_001,50\nd,D,aquarium_002,1\n");
    Own("4", 2, 0);
    Own("1", 1, 0);
    Own("2", 3, 1);
    Own("3", 1, 1);
    Fish("5");  // a zero record is no fish
    EXPECT_EQ(MyAquariumHelper::GetCollectCountExcEpic(MyAquariumHelper::GetAquariumData()), 5);
}

TEST_F(OwnershipTest, FirstReachedUnclaimedCollectionReward) {
    // Rewards at 5, 10 and 20; 12 collected through fish of a bigger catalogue.
    std::string table = "h\n";
    for (int i = 1; i <= 12; ++i) table += std::to_string(100 + i) + ",1,1,1,1,1,aquarium_001,0,0,0\n";
    MyAquariumHelper::marivexes = MyAquariumHelper::ParseFishConfigs(table);
    for (int i = 1; i <= 12; ++i) Own(std::to_string(100 + i).c_str(), 1, 0);
    struct Case {
        std::optional<std::vector<int>> claims;
        int expected;
    };
    for (const Case& c : {Case{std::nullopt, 0}, Case{std::vector<int>{1}, 1}, Case{std::vector<int>{2}, 0},
                          Case{std::vector<int>{1, 2}, -1}}) {
        MyAquariumHelper::GetAquariumData().collect_completes = c.claims;
        EXPECT_EQ(MyAquariumHelper::CollectionRewardAble(), c.expected);
    }
    GameData::Get().play_string_aquarium = "aquarium_002";  // no collection rows
    EXPECT_EQ(MyAquariumHelper::CollectionRewardAble(), -1);
}

}  // namespace
