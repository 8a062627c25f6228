// Fish and decorations arriving on a returning player's hub, as the game runs them: the
// rewards popup's fish kept and saved at once and shown by the hub's queue in turn, the
// first full tank's flight into the collection book, decorations placed in their slots,
// their pictures, the level-up box's flights, the release of their bundles, and free
// coins saved with their grant.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/FreeCoinsHelper.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/AudioHelper.hpp"
#include "framework/BehaviourScript.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/StringExtension.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "support/AppHarness.hpp"
#include "support/GameRun.hpp"

namespace {

// Instantiated prefabs carry a "(Clone)" suffix in their node name, so a path to a button on a
// shown screen has to include it.
const std::string kPopupOk = "_Scene_Manager/default/booster_get_scene(Clone)/main_canvas/root/btn_ok";

// Reads in binary so the bytes reach the prefab parser or the test zip unchanged. A missing file
// records a non-fatal failure naming the file and yields empty text, so the calling test runs on
// and may report further failures that follow from this one.
std::string Fixture(const std::string& file) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/aquarium/fixtures/" + file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Depth-first search that tests the node itself before its children, so the first match in tree
// order wins. A node marked for destruction is skipped with its whole subtree, because it can
// still hang in the tree after mx::Destroy. Null is accepted, which lets a failed lookup be passed
// straight in.
mx::Node* FindBelow(mx::Node* node, std::string_view name) {
    if (!node || node->IsPendingDestroy()) return nullptr;
    if (node->name == name) return node;
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
        if (mx::Node* found = FindBelow(node->GetChild(i), name)) return found;
    return nullptr;
}

// The first live node of that name anywhere in the scene.
mx::Node* FindNamed(std::string_view name) {
    for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i)
        if (mx::Node* found = FindBelow(mx::Scene::GetRoot(i), name)) return found;
    return nullptr;
}

// A null node or one without a label gives a marker text instead of a crash, so a failed
// comparison prints what was absent.
std::string LabelText(mx::Node* node) {
    mx::Label* label = node ? node->GetComponentInChildren<mx::Label>(true) : nullptr;
    return label ? label->GetText() : std::string("<no label>");
}

// Gives each test its own GameRun and the steps they share. A test first calls StartOnHub with a
// record, then drives the game through helpers whose state is static, and lets frames pass through
// the harness so that queues, routines and flights can advance.
class ArrivalWalkTest : public ::testing::Test {
protected:
    // A returning player whose aquarium_001 tank holds `placed` copies of fish "1".
    static std::string Record(int placed, int player_level = 2) {
        // Starts from the stock returning player and overwrites just the fields these tests depend
        // on. player_level is stored one below the level the player sees: 2 here is shown as level
        // 3, which is the number that decoration unlocks are compared with.
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(GameRun::ReturningPlayer());
        record["player_level"] = player_level;
        record["play_string_aquarium"] = "aquarium_001";
        // Owned and placed counts are set to the same number, so no copy of fish "1" waits in the
        // book at the start. With placed = 0 the entry still exists with zero counts. The tests
        // use 9 for a tank with one place left and 10 for a full one.
        record["aquarium_datas"] = nlohmann::ordered_json::parse(
            R"([{"string_aquarium": "aquarium_001", "string_fishes": [{"string_fish": "1", "fish_number": )" +
            std::to_string(placed) + R"(, "fish_number_aquarium": )" + std::to_string(placed) + "}]}]");
        return record.dump();
    }
    // The record has to be seeded before Start, which loads it. An ASSERT in this method leaves
    // the method but not the test that called it, so a failed arrival is reported here while the
    // caller continues.
    void StartOnHub(const std::string& record) {
        run.Seed(record);
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(2);  // the arrival's own queue has run
        ASSERT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub());
    }
    // Reads the record back through the preference store instead of GameData::Get(), so a test can
    // tell what has been saved from what has merely changed in memory. The stored string is Base64
    // and is decoded before parsing.
    GameData Stored() const {
        auto store = mx::PreferenceStore::Open(run_dir());
        return GameData::LoadString(StringExtension::FromBase64(store->GetString(GameData::kPreferenceKey)));
    }
    // Stored() is const while Harness() is not, hence the cast; the call just asks for the
    // directory.
    std::filesystem::path run_dir() const { return const_cast<GameRun&>(run).Harness().DataDir(); }
    // Returns null when the hub or its button is absent, so callers assert on the result before
    // they use its position.
    mx::Node* BookButton() {
        HomeScene* hub = run.Hub();
        return hub && hub->fish_button ? hub->fish_button->node() : nullptr;
    }
    // The live aquarium's root as the load will build it: the fixture background with two
    // decoration slots, kept by both helpers.
    mx::Node* LiveAquarium() {
        // Instantiated without a parent, so the root belongs to the scene and stays until the test
        // destroys it. The static handles must be set before a decoration is placed or unlocked,
        // since that is where the helpers look for slots; calling this again points them at the
        // newer root.
        auto model = mx::Template::Parse(Fixture("aquarium_background.prefab"), "aquarium_background.prefab");
        EXPECT_TRUE(model);
        mx::Node* root = model->Instantiate(nullptr);
        MyAquariumHelper::aquarium_background = root;
        mx::Node* background = root->Find("main_canvas/background");
        MyAquariumHelper::play_aquarium_background = background;
        MyDecorationsHelper::play_aquarium_background = background;
        return root;
    }
    // Returns a reference into the given record, which must outlive its use. The fallback counts
    // are -1, so an absent entry can be told from one whose count is 0.
    static const FishData& Counts(const GameData& record, const std::string& aquarium, const std::string& fish) {
        static const FishData none{"<none>", 0, -1, -1};
        if (!record.aquarium_datas) return none;
        for (const AquariumData& data : *record.aquarium_datas)
            if (data.string_aquarium == aquarium)
                for (const FishData& f : data.string_fishes)
                    if (f.string_fish == fish) return f;
        return none;
    }

    GameRun run;
};

// Nine copies are placed and the tank takes ten, so of the two "3"s one is placed and the other
// goes to the book: fish_number becomes 2 and fish_number_aquarium 1. Fish "16" belongs to
// aquarium_002, which has room, so both of its counts become 1.
TEST_F(ArrivalWalkTest, TheRewardPopupsFishAreKeptAtOnceAndShownOnTheHubInTurn) {
    StartOnHub(Record(9));
    ASSERT_NE(MyDirtyHelper::CollectFish(std::vector<std::string>{"3", "3", "16"}, nullptr), nullptr);
    run.Harness().Seconds(0.7);  // its opening
    ASSERT_TRUE(run.Tap(kPopupOk));

    const GameData stored = Stored();
    // The same expectations run on the live record and the saved one, so a change that was not
    // saved shows up under its own label. The cast gives both pointers one type, which the braced
    // list needs.
    for (const GameData* record : {static_cast<const GameData*>(&GameData::Get()), &stored}) {
        const GameData& r = *record;
        const char* where = record == &stored ? "in storage, before any pause" : "in memory";
        EXPECT_EQ(Counts(r, "aquarium_001", "3").fish_number, 2) << where;
        EXPECT_EQ(Counts(r, "aquarium_001", "3").fish_number_aquarium, 1) << where;
        EXPECT_EQ(Counts(r, "aquarium_002", "16").fish_number, 1) << where;
        EXPECT_EQ(Counts(r, "aquarium_002", "16").fish_number_aquarium, 1) << where;
        // At most 0 accepts both an absent entry, reported as -1, and an entry with a zero count.
        EXPECT_LE(Counts(r, "aquarium_001", "16").fish_number, 0) << where << ": not in the shown aquarium";
        EXPECT_TRUE(r.firstFishFull) << where;
        EXPECT_TRUE(r.reset_fishes.empty()) << where;
    }
    // One swim-in waits here, for the copy that got a place in the shown aquarium. The second "3"
    // and the "16" are not queued, as neither joins that tank.
    EXPECT_EQ(MyAquariumHelper::view_fishes, std::vector<std::string>{"3"});

    // The hub shows again and its queue runs: the swim-in, then 0.2 s on the flight.
    ASSERT_TRUE(run.Harness().RunUntil([] { return MyAquariumHelper::view_fishes.empty(); }, 5, "the swim-in"));
    // Taken on the frame where the queue was found empty, as the start for the gap measured below.
    // The 0.01 taken off the minimum gap allows for rounding in the summed frame times.
    const double swim_in = mx::Time::GameTime();
    EXPECT_TRUE(run.Harness().RunUntil(
        [] { return mx::Scene::Find("aquarium_background(Clone)/main_canvas/background/3") != nullptr; }, 2,
        "the placed copy dropping into the live aquarium"));
    ASSERT_TRUE(run.Harness().RunUntil([] { return FindNamed("message_fish_full(Clone)") != nullptr; }, 5,
                                       "the full-tank tip"));
    EXPECT_GE(mx::Time::GameTime() - swim_in, MyAquariumHelper::kViewFishDelay - 0.01);
    EXPECT_EQ(LabelText(FindNamed("message_fish_full(Clone)")),
              "The aquarium is full! Your new fish waits in the collection book.");

    // The restarted game has to work from the saved record. firstFishFull was saved as true and
    // reset_fishes as empty, so neither the full-tank flight nor the popup may come back, and the
    // counts must not grow a second time.
    run.Restart();
    ASSERT_TRUE(run.RunUntilHub());
    run.Harness().Seconds(3);
    const GameData& again = GameData::Get();
    EXPECT_EQ(Counts(again, "aquarium_001", "3").fish_number, 2);
    EXPECT_EQ(Counts(again, "aquarium_001", "3").fish_number_aquarium, 1);
    EXPECT_EQ(Counts(again, "aquarium_002", "16").fish_number_aquarium, 1);
    EXPECT_TRUE(again.firstFishFull);
    EXPECT_EQ(FindNamed("message_fish_full(Clone)"), nullptr) << "no second flight";
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub()) << "nothing offered again";
}

// Ten placed copies fill the tank, so the bought "3" finds no place and flies to the book button.
// The test samples the scene frame by frame and then compares the times at which the fish, the
// sound, the tip and the shake were seen.
TEST_F(ArrivalWalkTest, TheFirstFullTankFliesTheFishIntoTheCollectionBook) {
    StartOnHub(Record(10));
    // The bundle has to be in the download folder before the purchase, because the flight needs
    // the fish's prefab to show it.
    bundle_test::WriteZip(AssetbundleHelper::DownloadFolder() / "fish_3.assetbundle",
                          {{"assets/builds/fish/3.prefab", Fixture("fish_plain.prefab")}});
    mx::Node* button = BookButton();
    ASSERT_NE(button, nullptr);
    const mx::Vec3 target = button->WorldPosition();
    MyAquariumHelper::BuyFishes({"3"});
    MyStackHelper::UpdateStack();

    mx::Node* root = run.Hub()->node()->Find("main_canvas/root");
    // A value of -1 means not seen yet. Each time is set once, on the first frame where its event
    // is observed, so later frames cannot move it.
    double seen = -1, gone = -1, sound = -1, tip = -1, shaken = 0;
    mx::Vec3 midway;
    // Runs one second past the tip, so that the shake is over when the resting angle is checked.
    // The 40 is measured on the whole game clock, start-up included, and ends the loop if the tip
    // never comes.
    while (mx::Time::GameTime() < 40 && (tip < 0 || mx::Time::GameTime() < tip + 1)) {
        run.Harness().Frames(1);
        const double now = mx::Time::GameTime();
        mx::Node* fish = FindBelow(root, "3");
        if (fish && seen < 0) {
            seen = now;
            EXPECT_FLOAT_EQ(fish->scale.x, 0.5f);
            EXPECT_GT(fish->position.y, 1000) << "it starts above the screen";
        }
        // Overwritten each frame until 1.05 s after the first sighting, so it ends up holding the
        // last position inside that window, while the fish is still on its way down.
        if (fish && now - seen < 1.05) midway = fish->WorldPosition();
        if (!fish && seen >= 0 && gone < 0) gone = now;
        for (const std::string& played : AudioHelper::GetSound()->playing_sounds)
            if (played == "fish_fly_to_box.wav" && sound < 0) sound = now;
        // Keeps the largest tilt in either direction once the fish has gone. Frames can fall on
        // both sides of the true peak, which is why the check below asks for more than 9 of the 10
        // degrees.
        if (gone >= 0) shaken = std::max(shaken, static_cast<double>(std::abs(button->rotation_z)));
        if (tip < 0 && FindNamed("message_fish_full(Clone)")) tip = now;
    }
    ASSERT_GE(seen, 0) << "the fish never showed";
    EXPECT_NEAR(gone - seen, MyAquariumHelper::kBoxFlightSeconds, 0.1);
    EXPECT_GT(midway.y, target.y) << "it comes down from above";
    EXPECT_NEAR(sound, gone, 0.05);
    EXPECT_NEAR(tip, gone, 0.05);
    EXPECT_GT(shaken, 9) << "the button shakes by 10 degrees";
    EXPECT_NEAR(button->rotation_z, 0, 0.01) << "and comes to rest";
}

// The "9" has a list entry but no queued swim-in, so nothing takes it out. Sitting at the front,
// it shows that a swim-in removes its own id and not the first one: 9,1,2 becomes 9,2 and then 9.
TEST_F(ArrivalWalkTest, SwimInsTakeTheirTurnsAtLeastAFifthOfASecondApartEachWithItsOwnId) {
    StartOnHub(Record(0));
    MyAquariumHelper::view_fishes.push_back("9");  // a copy whose swim-in waits elsewhere
    MyAquariumHelper::BuyFishes({"1", "2"});
    ASSERT_EQ(MyAquariumHelper::view_fishes, (std::vector<std::string>{"9", "1", "2"}));
    // The first swim-in happens inside this call, without a frame passing, so the clock read just
    // after it is the start of the gap to the second.
    MyStackHelper::UpdateStack();
    EXPECT_EQ(MyAquariumHelper::view_fishes, (std::vector<std::string>{"9", "2"}));
    const double first = mx::Time::GameTime();
    ASSERT_TRUE(run.Harness().RunUntil([] { return MyAquariumHelper::view_fishes.size() == 1; }, 3, "the second"));
    EXPECT_GE(mx::Time::GameTime() - first, MyAquariumHelper::kViewFishDelay - 0.01);
    EXPECT_EQ(MyAquariumHelper::view_fishes, std::vector<std::string>{"9"});
}

// One frame after the grant the saved record must hold both the new coin total and the grant's
// time. If one were saved without the other, a restart could lose the coins or allow the grant
// again.
TEST_F(ArrivalWalkTest, AFreeCoinGrantIsStoredWithItsTimeAfterTheGrantingFrame) {
    StartOnHub(Record(0));
    const int before = BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins);
    FreeCoinsHelper::TriggerAppendCoinsWithClick({0, 0, 0});
    run.Harness().Frames(1);
    const GameData stored = Stored();
    EXPECT_NE(stored.free_coins_ticks, 0);
    EXPECT_EQ(stored.free_coins_ticks, GameData::Get().free_coins_ticks);
    // Stays -1 when the saved record has no line for coins, so a missing line cannot pass for a
    // total.
    int coins = -1;
    for (const BoosterConfig& line : stored.booster_configs)
        if (line.booster == BoosterHelper::kCoins) coins = line.number;
    EXPECT_EQ(coins, before + FreeCoinsHelper::coins_number);
}

// Placement is driven by shown level and by slot name: a slot is called "decoration" followed by
// the identifier, so shell_arch goes below decorationshell_arch. Calling it again must fill newly
// unlocked slots without adding a second copy to a filled one.
TEST_F(ArrivalWalkTest, UnlockedDecorationsStandInTheirSlotsOnceAndAMissingSlotIsSkipped) {
    StartOnHub(Record(0, /*player_level=*/10));  // shown level 11: the arch (3) yes, the bell (12) not yet
    mx::Node* root = LiveAquarium();
    BehaviourScript* host = MyAquariumHelper::Host();
    mx::Node* background = MyDecorationsHelper::play_aquarium_background.Get();
    // One background serves both calls because the fixture has a slot for a decoration of each
    // aquarium. The bell's slot must still be empty afterwards, as shown level 11 is below its 12.
    MyDecorationsHelper::StartByDecorations(host, background, "aquarium_001");
    MyDecorationsHelper::StartByDecorations(host, background, "aquarium_003");
    run.Harness().Frames(3);
    mx::Node* arch = root->Find("main_canvas/background/decorationshell_arch/shell_arch(Clone)");
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->layer, MyDirtyHelper::LayerIndex("aquarium_layer"));
    EXPECT_EQ(arch->scale.x, 1);
    EXPECT_EQ(root->Find("main_canvas/background/decorationsunken_bell")->ChildCount(), 0u);

    GameData::Get().player_level = 11;  // shown 12: the bell too
    MyDecorationsHelper::StartByDecorations(host, background, "aquarium_003");
    // A queued level-up reaching the arch after the load placed it.
    host->StartRoutine(MyDecorationsHelper::InstantiateDecoration(*MyDecorationsHelper::GetDecorationConfig("shell_arch"), true));
    // The lantern's aquarium has no slot for it in this background.
    host->StartRoutine(MyDecorationsHelper::InstantiateDecoration(*MyDecorationsHelper::GetDecorationConfig("kelp_lantern"), false));
    run.Harness().Frames(3);
    EXPECT_NE(root->Find("main_canvas/background/decorationsunken_bell/sunken_bell(Clone)"), nullptr);
    // Still one child after the second placement of the arch, so the routine noticed that the slot
    // was taken.
    EXPECT_EQ(root->Find("main_canvas/background/decorationshell_arch")->ChildCount(), 1u);
    EXPECT_TRUE(AppHarness::LogContains("kelp_lantern: the background has no slot decorationkelp_lantern"));
}

TEST_F(ArrivalWalkTest, PicturesAreThumbnailsElseTheWholeDecoration) {
    StartOnHub(Record(0));
    // The routines run on a node of their own, so destroying a case's parent does not take away
    // the node that hosts them.
    auto* host = mx::Node::Create("picture host")->AddComponent<DelayBehaviour>();
    struct Case {
        const char* identifier;
        const char* made;  // nullptr: nothing, and no callback
        bool parent_goes = false;
    };
    for (const Case& c : {Case{"shell_arch", "shell_arch_thumbnail(Clone)"}, Case{"kelp_lantern", "kelp_lantern(Clone)"},
                          Case{"sunken_bell", nullptr, true}, Case{"no_such_decoration", nullptr}}) {
        mx::Node* parent = mx::Node::Create("parent");
        // With a child already in place, finding the picture at index 0 proves that it was moved
        // to the front and not just appended.
        mx::Node::Create("already here", parent);
        std::string called;
        if (c.parent_goes) mx::Destroy(parent);  // the screen closed before the picture came
        // The callback holds `called` by reference and that string lives for one round of the
        // loop, so the routine has to finish within the two frames below. The last argument is the
        // position the picture must end up with.
        host->StartRoutine(MyDecorationsHelper::CreateDecorationThumbnail(
            c.identifier, parent, [&called](mx::Node* n) { called = n->name; }, {5, 7, 0}));
        run.Harness().Frames(2);
        EXPECT_EQ(called, c.made ? c.made : "") << c.identifier;
        if (!c.made) continue;
        mx::Node* first = parent->GetChild(0);
        EXPECT_EQ(first->name, c.made) << "the first child";
        EXPECT_EQ(first->position.x, 5);
        EXPECT_EQ(first->position.y, 7);
        EXPECT_EQ(first->scale.x, 1);
    }
    EXPECT_TRUE(AppHarness::LogContains("no_such_decoration: no picture in decoration_no_such_decoration.assetbundle"));
}

// A decoration goes to its slot when it belongs to the shown aquarium and a live aquarium holds
// that slot; otherwise it goes to the book button and a tip says so. The cases cover both outcomes
// with and without a box to fly.
TEST_F(ArrivalWalkTest, TheLevelUpBoxFliesIntoTheSlotOrIntoTheCollectionBook) {
    StartOnHub(Record(0, /*player_level=*/2));  // shown 3: the arch's level
    mx::Node* button = BookButton();
    ASSERT_NE(button, nullptr);
    // Returned as a weak handle because the flight takes over the box and destroys it. The handle
    // then gives null, which is how the loop below notices the landing.
    auto box_on_top = [&] {
        mx::Node* box = mx::Node::Create("box", run.Hub()->node()->Find("main_canvas/root"));
        box->SetWorldPosition({0, 2, 0});
        return mx::Weak<mx::Node>(box);
    };
    struct Case {
        const char* name;
        const char* identifier;
        bool live_aquarium;
        bool box;
        bool to_slot;
    };
    for (const Case& c : {Case{"the shown aquarium's, with its slot", "shell_arch", true, true, true},
                          Case{"another aquarium's", "sunken_bell", true, true, false},
                          Case{"the shown aquarium's, no live aquarium", "shell_arch", false, true, false},
                          Case{"another aquarium's, no box", "kelp_lantern", true, false, false},
                          Case{"the shown aquarium's, no box", "shell_arch", true, false, true}}) {
        // The third case builds no aquarium. The one from the round before was destroyed at the
        // end of that round, so the arch has no slot to fly to even though it belongs to the shown
        // aquarium.
        mx::Node* root = c.live_aquarium ? LiveAquarium() : nullptr;
        mx::Weak<mx::Node> box = c.box ? box_on_top() : mx::Weak<mx::Node>();
        // Reading the slot through root is sound because the table sets to_slot just in cases that
        // also build a live aquarium.
        const mx::Vec3 goal = c.to_slot ? root->Find("main_canvas/background/decorationshell_arch")->WorldPosition()
                                        : button->WorldPosition();
        MyAquariumHelper::UnlockDecoration(*MyDecorationsHelper::GetDecorationConfig(c.identifier), box.Get());
        mx::Vec3 last_seen;
        double scale_peak = 0;
        const double start = mx::Time::GameTime();
        // Samples after each frame, since the box is gone once it lands. last_seen is therefore
        // the position one frame before the end, which the 0.15 tolerance allows for. Without a
        // box the loop body never runs.
        while (box.Get() && mx::Time::GameTime() - start < 2) {
            run.Harness().Frames(1);
            if (mx::Node* b = box.Get()) {
                last_seen = b->WorldPosition();
                scale_peak = std::max(scale_peak, static_cast<double>(b->scale.x));
            }
        }
        run.Harness().Seconds(1.2);
        EXPECT_FALSE(box.Get()) << c.name << ": the box is taken over and goes";
        if (c.box) {
            EXPECT_NEAR(scale_peak, 1.2, 0.05) << c.name;
            EXPECT_NEAR(last_seen.x, goal.x, 0.15) << c.name;
            EXPECT_NEAR(last_seen.y, goal.y, 0.15) << c.name;
        }
        mx::Node* tip = FindNamed("message_left_background_label(Clone)");
        if (c.to_slot) {
            EXPECT_EQ(tip, nullptr) << c.name;
            mx::Node* arch = root->Find("main_canvas/background/decorationshell_arch/shell_arch(Clone)");
            ASSERT_NE(arch, nullptr) << c.name;
            EXPECT_NEAR(arch->scale.x, 1, 0.01) << c.name << ": popped in";
        } else {
            ASSERT_NE(tip, nullptr) << c.name;
            EXPECT_EQ(LabelText(tip), "Your new decoration is in the collection book.") << c.name;
            if (root) {
                EXPECT_EQ(root->Find("main_canvas/background/decorationsunken_bell")->ChildCount(), 0u) << c.name;
            }
        }
        // Tips close at the next press or after their time; the next case starts clean.
        run.Harness().Seconds(MyDirtyHelper::kBubbleSeconds + 1);
        // Destruction takes effect with a frame, so one is run before the next case builds its own
        // background.
        if (root) mx::Destroy(root);
        run.Harness().Frames(1);
    }
}

// Two conditions must both hold for a bundle to go: its decoration belongs to the shown aquarium
// and is still locked. The arch meets both at first; the lantern and the bell belong elsewhere and
// stay loaded. DestoryAssetBundles then drops the three without regard to either condition.
TEST_F(ArrivalWalkTest, ClosingTheBookReleasesTheShownAquariumsLockedDecorationsOnly) {
    StartOnHub(Record(0, /*player_level=*/0));  // shown 1: the arch (3) is still locked
    const std::vector<std::string> bundles = {"decoration_shell_arch.assetbundle",
                                              "decoration_kelp_lantern.assetbundle",
                                              "decoration_sunken_bell.assetbundle"};
    auto loaded = [](const std::string& b) { return mx::AssetBundles::Find(b) != nullptr; };
    // Loading has to succeed first, or the later checks for a released bundle would pass without
    // proving anything.
    for (const std::string& b : bundles) ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(b)) << b;
    MyDecorationsHelper::DestoryAssetbundlesWithDecoration();
    EXPECT_FALSE(loaded(bundles[0]));
    EXPECT_TRUE(loaded(bundles[1]));
    EXPECT_TRUE(loaded(bundles[2]));

    GameData::Get().player_level = 2;  // the arch unlocked: it stays
    ASSERT_TRUE(AssetbundleHelper::LoadBundleNow(bundles[0]));
    MyDecorationsHelper::DestoryAssetbundlesWithDecoration();
    EXPECT_TRUE(loaded(bundles[0]));

    MyDecorationsHelper::DestoryAssetBundles();
    for (const std::string& b : bundles) EXPECT_FALSE(loaded(b)) << b;
}

// Plays the whole path instead of calling the helper: a deal is started, won and collected, the
// level-up screen is confirmed, and its picture flies to the slot. The collected count goes from 0
// to 1 with it.
TEST_F(ArrivalWalkTest, ALevelUpToTheShownAquariumsDecorationFliesItIntoItsSlotInTheLiveAquarium) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/scripts/decoration_player.json");
    std::ostringstream record;
    record << in.rdbuf();
    StartOnHub(record.str());  // level 2, one win short of 3: the arch's level
    EXPECT_EQ(MyDecorationsHelper::GetDecorationCollectedCount("aquarium_001"), 0);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/play_button"));
    ASSERT_TRUE(run.RunUntilPlay(5));
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    LevelUpgradeScene* screen = nullptr;
    ASSERT_TRUE(run.Harness().RunUntil(
        [&] {
            // The cast gives null while another scene is on top, so the wait keeps polling until
            // the level-up screen is there and its OK button has become active.
            screen = dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene());
            return screen && screen->node()->Find(LevelUpgradeScene::kSurePath)->ActiveSelf();
        },
        15, "the level-up screen's OK"));
    EXPECT_EQ(LabelText(screen->node()->Find(LevelUpgradeScene::kRewardTitlePath)), "Shell Arch");
    // Held weakly because the picture node itself is the box that flies and is then destroyed.
    mx::Weak<mx::Node> box(screen->node()->Find(LevelUpgradeScene::kPicturePath));
    ASSERT_TRUE(box.Get());
    EXPECT_NE(box.Get()->Find("shell_arch_thumbnail(Clone)"), nullptr) << "its picture";
    run.Harness().Seconds(1.5);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/level_upgrade_scene(Clone)/" + std::string(LevelUpgradeScene::kSurePath)));

    // The live aquarium behind the hub holds the arch's slot: the box flies into it.
    mx::Node* root = MyAquariumHelper::aquarium_background.Get();
    ASSERT_NE(root, nullptr);
    mx::Node* slot = root->Find("main_canvas/background/decorationshell_arch");
    ASSERT_NE(slot, nullptr);
    mx::Vec3 last_seen;
    ASSERT_TRUE(run.Harness().RunUntil(
        [&] {
            if (mx::Node* b = box.Get()) last_seen = b->WorldPosition();
            return !box.Get();
        },
        5, "the box's flight"));
    EXPECT_NEAR(last_seen.x, slot->WorldPosition().x, 0.15);
    EXPECT_NEAR(last_seen.y, slot->WorldPosition().y, 0.15);
    // The arch may appear some frames after the box has gone, so it gets a wait of its own.
    ASSERT_TRUE(run.Harness().RunUntil([&] { return slot->Find("shell_arch(Clone)") != nullptr; }, 3, "the arch"));
    EXPECT_EQ(FindNamed("message_left_background_label(Clone)"), nullptr) << "no tip: it stands in its slot";
    EXPECT_EQ(MyDecorationsHelper::GetDecorationCollectedCount("aquarium_001"), 1);
    // The stored level is one below the shown one, so 2 here is the shown level 3 that unlocks the
    // arch.
    EXPECT_EQ(run.StoredRecord().player_level, 2);
}

}  // namespace
