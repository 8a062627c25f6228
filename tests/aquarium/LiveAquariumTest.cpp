/*
 * Runs the game from a recorded save up to the hub and watches the live aquarium through its scene
 * nodes: which fish swim, what a tap does, what loading and switching leave behind. The tests
 * share LiveAquariumTest, whose StartOn must come before a lookup in the scene. After that, time
 * passes only through the harness, so a state read between two harness calls stays as it was.
 * Helpers find fish by their MoveFish component under the background node, and forced random draws
 * choose a tap's outcome. The low tier test sets a device profile before the same start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/ClickFish.hpp"
#include "aquarium/MoveFish.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "framework/StringExtension.hpp"
#include "framework/UIEmpty.hpp"
#include "platform/DeviceProfile.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "support/GameRun.hpp"
#include "support/UiTap.hpp"

namespace {

// Fish, decoration slots and effects are looked up directly under this node, by name, so renaming
// one of its parents fails the lookups here.
constexpr const char* kBackground = "aquarium_background(Clone)/main_canvas/background";
// The parent of the background; it carries the Canvas and the GraphicRaycaster that the tap test
// watches.
constexpr const char* kCanvas = "aquarium_background(Clone)/main_canvas";

// The path is built from MX_SOURCE_DIR, not from the working directory. A file that cannot be
// opened gives an empty string here.
std::string Record(const char* name) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/records/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fish swimming now, by their swimming behaviour.
std::vector<MoveFish*> Fish() {
    std::vector<MoveFish*> out;
    if (mx::Node* background = mx::Scene::Find(kBackground))
        for (std::size_t i = 0; i < background->ChildCount(); ++i) {
            mx::Node* child = background->GetChild(i);
            // A destroyed node can still hang under its parent for a while; counting it would show
            // a fish that has already been taken away.
            if (child->IsPendingDestroy()) continue;
            if (auto* move = child->GetComponent<MoveFish>()) out.push_back(move);
        }
    return out;
}

// A fish standing where a tap reaches it (in the hub's clear middle, under its own name
// alone, its crossing under way), found within ten seconds.
MoveFish* TappableFish(GameRun& run) {
    // 600 tries of one frame each make up the ten seconds, at 60 frames a second.
    for (int tries = 0; tries < 600; ++tries) {
        const std::vector<MoveFish*> fish = Fish();
        for (MoveFish* f : fish) {
            // Copies of one fish share a node name, and the tests tap by path, so a name that
            // occurs twice could lead the tap to the other copy.
            const auto same = std::count_if(fish.begin(), fish.end(),
                                            [f](MoveFish* o) { return o->node()->name == f->node()->name; });
            mx::Vec2 at;
            // NodeScreenCenter comes last because it fills the point tested next; if it fails, the
            // point means nothing and the fish is passed over.
            if (same != 1 || !f->running_tweener || !NodeScreenCenter(f->node(), at)) continue;
            if (at.x > 300 && at.x < 780 && at.y > 700 && at.y < 1300) return f;
        }
        run.Harness().Frames(1);
    }
    return nullptr;
}

// The fish a tap reached, by what it does.
MoveFish* Reacting(bool coins) {
    for (MoveFish* f : Fish()) {
        auto* click = f->node()->GetComponent<ClickFish>();
        // The coin branch is known by the flag on ClickFish, the dart by the effect node hung
        // under the fish. The first match wins, so call this right after the tap.
        if (coins ? click->dianji_running : f->node()->Find("quickly_by_fish(Clone)") != nullptr) return f;
    }
    return nullptr;
}

// Opens a store on the run's data directory instead of asking GameData::Get(), so a change that is
// still only in memory does not pass for a saved one.
GameData StoredRecord(GameRun& run) {
    auto store = mx::PreferenceStore::Open(run.Harness().DataDir());
    return GameData::LoadString(StringExtension::FromBase64(store->GetString(GameData::kPreferenceKey)));
}

// A record without a coins line gives -1, which keeps that case apart from a saved balance of 0.
int StoredCoins(GameRun& run) {
    for (const BoosterConfig& line : StoredRecord(run).booster_configs)
        if (line.booster == "booster_coins") return line.number;
    return -1;
}

// Holds one game run per test. Building the fixture does not start the game; a test calls StartOn
// with the record it wants, which leaves room to edit the record or the device profile first.
class LiveAquariumTest : public ::testing::Test {
protected:
    explicit LiveAquariumTest(mx::AppOptions options = {}) : run(options) {}
    // The order matters: the random seed is set first so that draws made while starting repeat
    // from run to run, and the record is in place before Start so that the game loads it. The
    // function returns void because ASSERT_TRUE needs that.
    void StartOn(const std::string& record) {
        mx::Random::Seed(3);
        run.Seed(record);
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
    }
    GameRun run;
};

// Fifteen seconds give the tank time to fill before the bands are counted. The five minutes after
// that check the rotation: ten places for more placed copies than that, so fish have to take
// turns.
TEST_F(LiveAquariumTest, TheKelpForestFillsItsBandsAndShowsEveryPlacedCopyInTurn) {
    StartOn(Record("aquarium_002_fish.json"));
    EXPECT_EQ(GameData::Get().play_string_aquarium, "aquarium_002");
    EXPECT_NE(mx::Scene::Find(std::string(kBackground) + "/decorationkelp_lantern/kelp_lantern(Clone)"),
              nullptr)
        << "the unlocked decoration stands in its slot";
    EXPECT_NE(mx::Scene::Find(std::string(kBackground) + "/under_water(Clone)"), nullptr);
    EXPECT_NE(mx::Scene::Find(std::string(kBackground) + "/sun_rays(Clone)"), nullptr);

    run.Harness().Seconds(15);
    std::map<std::string, int> bands;
    for (MoveFish* f : Fish()) {
        ASSERT_TRUE(f->depth_config);
        // min_depth is asked first, so a fish with both flags counts as first; one with neither is
        // in the middle band.
        bands[f->depth_config->min_depth ? "first" : f->depth_config->max_depth ? "last" : "middle"]++;
    }
    // 4 + 5 + 1 makes the ten fish that the later loop allows at most. Comparing whole maps also
    // fails on a band that is missing.
    EXPECT_EQ(bands, (std::map<std::string, int>{{"first", 4}, {"last", 1}, {"middle", 5}}));

    // Eleven copies of ten fish, one copy more than can swim at once; only fish 17 may be seen
    // twice at the same moment.
    const std::map<std::string, int> placed = {{"16", 1}, {"17", 2}, {"18", 1}, {"19", 1}, {"20", 1},
                                               {"21", 1}, {"22", 1}, {"23", 1}, {"24", 1}, {"25", 1}};
    std::set<std::string> seen;
    for (int second = 0; second < 300; ++second) {
        std::map<std::string, int> now;
        for (MoveFish* f : Fish()) now[f->node()->name]++;
        for (const auto& [fish, count] : now) {
            seen.insert(fish);
            // A fish that was not placed makes at() throw, which fails the test as well.
            ASSERT_LE(count, placed.at(fish)) << fish << " swims more often than it is placed, at " << second;
        }
        ASSERT_LE(Fish().size(), 10u);
        run.Harness().Seconds(1);
    }
    EXPECT_EQ(seen.size(), placed.size()) << "every placed fish swam in five minutes";
}

// Taps two fish, one for each outcome. The random source is forced just for the tap and given back
// before more frames run, so the fish's other draws are not made from a constant.
TEST_F(LiveAquariumTest, ATappedFishPaysCoinsAndHoldsStillOrDartsAway) {
    StartOn(Record("aquarium_002_fish.json"));
    run.Harness().Seconds(10);
    const int coins = BoosterHelper::GetBoosterNumber("booster_coins");

    // Draws of 0 take the coin branch (below 20 of 100).
    MoveFish* target = TappableFish(run);
    ASSERT_NE(target, nullptr);
    mx::Random::SetSource([] { return std::uint64_t{0}; });
    ASSERT_TRUE(run.Tap(std::string(kBackground) + "/" + target->node()->name));
    mx::Random::SetSource({});
    // The tap goes to a point on the screen, so the fish that answered is looked up instead of
    // being taken to be the target.
    MoveFish* fish = Reacting(true);
    ASSERT_NE(fish, nullptr);
    auto* click = fish->node()->GetComponent<ClickFish>();
    EXPECT_EQ(click->skeleton_graphic->GetCurrent(0)->Name(), "dianji_fangda");
    // The coins rise from the fish, just under it: the hub's canvas shares the aquarium's camera.
    mx::Vec2 fish_at, coin_at;
    ASSERT_TRUE(NodeScreenCenter(fish->node(), fish_at));
    // Stops as soon as a coin exists, so that its position is read near where it starts and not
    // somewhere along its flight.
    ASSERT_TRUE(run.Harness().RunUntil(
        [] {
            return mx::Scene::FindObjectOfType<HomeScene>()->node()->Find(
                "main_canvas/reward_fly_booster_coins_ui(Clone)");
        },
        1, "the first coin"));
    ASSERT_TRUE(NodeScreenCenter(mx::Scene::FindObjectOfType<HomeScene>()->node()->Find(
                                     "main_canvas/reward_fly_booster_coins_ui(Clone)"),
                                 coin_at));
    EXPECT_NEAR(coin_at.x, fish_at.x, 80);
    // With the fish at y 900 the coin is expected at 800, and anything from 740 to 860 passes.
    EXPECT_NEAR(coin_at.y, fish_at.y - 100, 60);
    // x is compared exactly, so the slightest drift during the hold fails. From this reading the
    // fish is still held at 0.5 s, the flag is down at 1.1 s, and by 1.4 s x has changed.
    const mx::Vec3 held = fish->node()->position;
    run.Harness().Seconds(0.5);
    EXPECT_EQ(fish->node()->position.x, held.x) << "the fish stays where it was tapped";
    run.Harness().Seconds(0.6);
    EXPECT_FALSE(click->dianji_running);
    run.Harness().Seconds(0.3);
    EXPECT_NE(fish->node()->position.x, held.x) << "then it goes on";
    EXPECT_EQ(BoosterHelper::GetBoosterNumber("booster_coins"), coins + 10);
    EXPECT_EQ(StoredCoins(run), coins + 10) << "the coins are saved";

    // Draws of 50: the dart.
    MoveFish* next = TappableFish(run);
    ASSERT_NE(next, nullptr);
    // 50 is not below 20, so the draw falls past the coin branch.
    mx::Random::SetSource([] { return std::uint64_t{50}; });
    ASSERT_TRUE(run.Tap(std::string(kBackground) + "/" + next->node()->name));
    mx::Random::SetSource({});
    MoveFish* darter = Reacting(false);
    ASSERT_NE(darter, nullptr);
    // The dart is a raised time scale on the fish's running tween; 0.7 s later the scale must be
    // back at 1.
    EXPECT_GT(darter->running_tweener.Get()->TimeScale(), 5.f) << "it darts";
    run.Harness().Seconds(0.7);
    EXPECT_FLOAT_EQ(darter->running_tweener.Get()->TimeScale(), 1.f);
}

// Follows a new fish from the popup's button into the water. The checks on its entry run in the
// very frame it is found, because it is already falling: 1.6 s later it has gone from above 1000
// down to -250.
TEST_F(LiveAquariumTest, AFishFromTheRewardsPopupDropsInWithASplash) {
    StartOn(Record("aquarium_002_fish.json"));
    run.Harness().Seconds(2);
    BoosterGetScene* popup = MyDirtyHelper::CollectFish("26", nullptr);
    ASSERT_NE(popup, nullptr);
    run.Harness().Seconds(1);
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/booster_get_scene(Clone)/main_canvas/root/btn_ok"));
    ASSERT_TRUE(run.Harness().RunUntil(
        [] {
            for (MoveFish* f : Fish())
                if (f->node()->name == "26") return true;
            return false;
        },
        10, "the new fish"));
    // The wait above has just seen this fish and no frame has run since, so the search finds it
    // and the pointer can be used without a check.
    MoveFish* dropped = nullptr;
    for (MoveFish* f : Fish())
        if (f->node()->name == "26") dropped = f;
    EXPECT_TRUE(dropped->depth_config->min_depth);
    EXPECT_FALSE(dropped->depth_config->depth_config);
    EXPECT_GT(dropped->node()->position.y, 1000) << "it enters from above";
    EXPECT_NE(dropped->node()->Find("effect_by_fish(Clone)"), nullptr);
    run.Harness().Seconds(1.6);
    EXPECT_NEAR(dropped->node()->position.y, -250, 0.5f);
}

TEST_F(LiveAquariumTest, TheAquariumTakesNoTapsDuringADealAndDoesOnTheHub) {
    StartOn(Record("aquarium_002_fish.json"));
    // One pointer serves the whole test, since the calls below switch this component on and off
    // and do not replace it.
    auto* raycaster = mx::Scene::Find(kCanvas)->GetComponent<mx::GraphicRaycaster>();
    EXPECT_TRUE(raycaster->enabled);
    EXPECT_FALSE(mx::Input::Instance().MultiTouchEnabled());
    // Taps on the aquarium and multi-touch change places: a deal turns the raycaster off and
    // multi-touch on, and going back to the hub reverses both.
    MyAquariumHelper::StartPlay();
    EXPECT_FALSE(raycaster->enabled);
    EXPECT_TRUE(mx::Input::Instance().MultiTouchEnabled());
    MyAquariumHelper::NavigationHomeScene(nullptr);
    EXPECT_TRUE(raycaster->enabled);
    EXPECT_FALSE(mx::Input::Instance().MultiTouchEnabled());

    // The cover switches: last call wins, particles of the background follow.
    MyAquariumHelper::UpdateVisable(false);
    EXPECT_FALSE(mx::Scene::Find(kCanvas)->GetComponent<mx::Canvas>()->enabled);
    EXPECT_FALSE(mx::Scene::Find(std::string(kBackground) + "/under_water(Clone)/vent_left")->ActiveSelf());
    MyAquariumHelper::UpdateVisable(true);
    EXPECT_TRUE(mx::Scene::Find(kCanvas)->GetComponent<mx::Canvas>()->enabled);
    EXPECT_TRUE(mx::Scene::Find(std::string(kBackground) + "/under_water(Clone)/vent_left")->ActiveSelf());
    MyAquariumHelper::UpdateRaycaster(false);
    EXPECT_FALSE(raycaster->enabled);
    MyAquariumHelper::UpdateRaycaster(true);
    EXPECT_TRUE(raycaster->enabled);
}

// Two ways a saved choice can fail, with one result: the first aquarium loads, the callback gets
// the id that really loaded, and that id replaces the saved one.
TEST_F(LiveAquariumTest, TheChoiceFallsBackToTheFirstAquariumAndIsSavedOnceLoaded) {
    StartOn(Record("aquarium_002_fish.json"));
    // A saved aquarium the catalogue lacks, then one whose bundle is not on the device.
    for (const char* saved : {"aquarium_gone", "aquarium_009"}) {
        SCOPED_TRACE(saved);
        if (std::string(saved) == "aquarium_009") {
            // Copying the last row and changing its id gives an aquarium that the catalogue knows,
            // so the failure has to come from the missing bundle and not from the lookup.
            AquariumConfig far = MyAquariumHelper::aquarium_configs.back();
            far.string_aquarium = "aquarium_009";
            MyAquariumHelper::aquarium_configs.push_back(far);
        }
        GameData::Get().play_string_aquarium = saved;
        std::vector<std::string> loaded;
        MyAquariumHelper::LoadAquarium([&](const std::string& id) { loaded.push_back(id); });
        // No frame has run yet, so this is set inside the call itself, and to the id asked for,
        // not to the one that loads in the end.
        EXPECT_EQ(MyAquariumHelper::last_string_aquarium, saved);
        ASSERT_TRUE(run.Harness().RunUntil([&] { return !loaded.empty(); }, 10, "the load"));
        EXPECT_EQ(loaded, (std::vector<std::string>{"aquarium_001"}));
        EXPECT_EQ(GameData::Get().play_string_aquarium, "aquarium_001");
        EXPECT_EQ(MyAquariumHelper::play_string_aquarium, "aquarium_001");
        EXPECT_NE(mx::Scene::Find(std::string(kBackground) + "/decorationshell_arch"), nullptr);
    }
}

// The missing aquarium is put first in the catalogue and is also the saved choice, so the fallback
// is the very aquarium that fails and nothing is left to load.
TEST_F(LiveAquariumTest, AFirstAquariumThatNeverComesStillOpensTheHub) {
    StartOn(Record("aquarium_002_fish.json"));
    AquariumConfig far = MyAquariumHelper::aquarium_configs.front();
    far.string_aquarium = "aquarium_009";
    MyAquariumHelper::aquarium_configs.insert(MyAquariumHelper::aquarium_configs.begin(), far);
    GameData::Get().play_string_aquarium = "aquarium_009";
    int calls = 0;
    MyAquariumHelper::LoadAquarium([&](const std::string&) { ++calls; });
    // Runs for a fixed time instead of stopping at the first call, so that a second call would be
    // counted too.
    run.Harness().Seconds(12);
    EXPECT_EQ(calls, 1) << "done comes once";
    EXPECT_EQ(GameData::Get().play_string_aquarium, "aquarium_009") << "the saved choice is kept";
    EXPECT_TRUE(AppHarness::LogContains("aquarium_009.assetbundle did not come"));
}

// Does not call StartOn: the check needs just a config and the app's version.
TEST_F(LiveAquariumTest, VersionsCompareByNumberAndAMalformedOneIsRefused) {
    AquariumConfig config;
    config.string_aquarium = "aquarium_001";
    struct Case {
        const char* start;
        const char* app;
        bool not_available;
    };
    // Parts compare as numbers, so 1.10.0 is above 1.9.5. When the shared parts are equal, the one
    // with more parts is higher: 1.2.0 is refused on 1.2, while 1.2 runs on 1.2.0. An empty start
    // version sets no limit. A single part, five parts, a letter, an empty part or a minus sign is
    // refused.
    const Case cases[] = {{"", "1.0", false},     {"1.10.0", "1.9.5", true}, {"1.9.5", "1.10.0", false},
                          {"1.2.0", "1.2", true}, {"1.2", "1.2.0", false},   {"1.0", "1.0", false},
                          {"2.0", "1.0", true},   {"1", "1.0", true},        {"1.2.3.4.5", "1.0", true},
                          {"1.x", "1.0", true},   {"1..2", "1.0", true},     {"-1.0", "1.0", true}};
    for (const Case& c : cases) {
        config.start_version = c.start;
        EXPECT_EQ(MyAquariumHelper::VersionNotAvailable(&config, c.app), c.not_available)
            << c.start << " on " << c.app;
    }
    EXPECT_TRUE(MyAquariumHelper::VersionNotAvailable(nullptr));
}

TEST_F(LiveAquariumTest, TakingAFishBackRemovesExactlyOneAndStartsNoPass) {
    StartOn(Record("aquarium_002_fish.json"));
    run.Harness().Seconds(15);
    const std::size_t swimming = Fish().size();
    ASSERT_GT(swimming, 0u);
    // The name is copied because the node it belongs to may be the one that is removed.
    const std::string fish = Fish().front()->node()->name;
    MyAquariumHelper::RealseViewFish(fish);
    // Two frames let the removal finish. The swimming list must shrink with the scene, and 1.5 s
    // more would show a replacement if a pass had started.
    run.Harness().Frames(2);
    EXPECT_EQ(Fish().size(), swimming - 1);
    EXPECT_EQ(MyAquariumHelper::view_depth_fishes.size(), swimming - 1);
    run.Harness().Seconds(1.5);
    EXPECT_EQ(Fish().size(), swimming - 1) << "no pass replaced it";
}

TEST_F(LiveAquariumTest, SwitchingAquariumsCoversTheLoadAndOpensTheHubAnewWithTheNotice) {
    StartOn(Record("aquarium_002_fish.json"));
    // Kept just to tell the new hub from the old one; it must not be used after the switch, when
    // the old hub is gone.
    HomeScene* before = run.Hub();
    MyAquariumHelper::LoadAquariumWithLoading(*MyAquariumHelper::GetAquariumConfig("aquarium_003"));
    run.Harness().Frames(2);
    EXPECT_NE(mx::Scene::Find("_Scene_Manager/front/transition_scene(Clone)"), nullptr) << "the cover is up";
    // The hub can be null between the old one and the new one, so that is tested first.
    ASSERT_TRUE(run.Harness().RunUntil([&] { return run.Hub() && run.Hub() != before; }, 10, "the new hub"));
    run.Harness().Seconds(1);
    EXPECT_EQ(mx::Scene::Find("_Scene_Manager/front/transition_scene(Clone)"), nullptr) << "and down again";
    EXPECT_EQ(GameData::Get().play_string_aquarium, "aquarium_003");
    EXPECT_EQ(MyAquariumHelper::last_string_aquarium, "aquarium_002");
    EXPECT_NE(mx::Scene::Find("_Scene_Manager/default/aquarium_change_scene(Clone)"), nullptr);
    EXPECT_NE(mx::Scene::Find(std::string(kBackground) + "/decorationsunken_bell"), nullptr);
}

TEST_F(LiveAquariumTest, ALevelUpDecorationPopsIntoItsSlot) {
    // Shown level 6: the Kelp Lantern (level 7) is not there yet.
    std::string record = Record("aquarium_002_fish.json");
    const std::string level = "\"player_level\": 7";
    // The stored level is one below the shown one: 5 shows as 6, and the 6 set later shows as 7,
    // the lantern's level. If the record no longer holds this text, replace throws and the test
    // fails.
    record.replace(record.find(level), level.size(), "\"player_level\": 5");
    StartOn(record);
    const std::string slot = std::string(kBackground) + "/decorationkelp_lantern";
    ASSERT_NE(mx::Scene::Find(slot), nullptr);
    // The slot node is there before its decoration is, so an empty slot means locked, not missing.
    EXPECT_EQ(mx::Scene::Find(slot)->ChildCount(), 0u);
    GameData::Get().player_level = 6;
    mx::Node* box = mx::Node::Create("reward_box", run.Hub()->node()->Find("main_canvas/root"));
    MyAquariumHelper::UnlockDecoration(*MyDecorationsHelper::GetDecorationConfig("kelp_lantern"), box);
    run.Harness().Seconds(2);
    EXPECT_NE(mx::Scene::Find(slot + "/kelp_lantern(Clone)"), nullptr);
    // The decoration must have reached its full size by now, not be part way through growing.
    EXPECT_NEAR(mx::Scene::Find(slot + "/kelp_lantern(Clone)")->scale.x, 1, 1e-4f);
}

// A phone of 2 GB: the low tier.
class LowTierAquariumTest : public LiveAquariumTest {
protected:
    // The base class and its GameRun are built before this body runs, but the game starts later,
    // in StartOn, so the smaller memory is set by then.
    LowTierAquariumTest() {
        mx::platform::DeviceProfile phone = mx::platform::DeviceProfile::Current();
        phone.memory_mb = 2048;
        mx::platform::DeviceProfile::Set(phone);
    }
};

// Uses the same record and the same fifteen seconds as the Kelp Forest test, so the five fish
// here, against ten there, come from the device tier.
TEST_F(LowTierAquariumTest, FiveStillFishNoEffectsAndNoForeground) {
    StartOn(Record("aquarium_002_fish.json"));
    EXPECT_FALSE(SystemInfoHelper::system_available);
    run.Harness().Seconds(15);
    EXPECT_EQ(Fish().size(), 5u);
    EXPECT_EQ(mx::Scene::Find(std::string(kBackground) + "/under_water(Clone)"), nullptr);
    EXPECT_EQ(mx::Scene::Find(std::string(kBackground) + "/sun_rays(Clone)"), nullptr);
    EXPECT_FALSE(mx::Scene::Find(std::string(kBackground) + "/background_front")->ActiveSelf());
    auto* plant = mx::Scene::Find(std::string(kBackground) + "/plant_1")->GetComponent<mx::SkeletalGraphic>();
    EXPECT_TRUE(plant->Frozen()) << "the background does not sway";
    MyAquariumHelper::UpdateParticleVisable(true);  // nothing to switch on
    EXPECT_EQ(mx::Scene::Find(std::string(kBackground) + "/under_water(Clone)"), nullptr);
}

}  // namespace
