// The capsule machine and the endless treasure as a player meets them in whole runs: the
// machine from the hub, a play, its refusals, the last capsule's refill, a countdown that
// ends idle or mid-play, the instant draw; the treasure's claims, a video not watched, a
// locked row, the input lock, the once-a-day opening; and kills at every step of a play
// and a claim, after which the next start pays what an unbroken run pays, once.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "aquarium/AquariumConfig.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/DateTime.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/ui/Label.hpp"
#include "events/rewards/EndlessTreasureHelper.hpp"
#include "events/rewards/EndlessTreasureItem.hpp"
#include "events/rewards/EndlessTreasureScene.hpp"
#include "events/rewards/GachaMachine.hpp"
#include "events/rewards/GashaponHelper.hpp"
#include "events/rewards/GashaponScene.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/MySystemHelper.hpp"
#include "framework/Serializer.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "support/GameRun.hpp"

namespace {

using Ads = mx::platform::ScriptedAds;

// Scene paths are built from prefixes ending in a slash, to which a test adds the child's name.
// They must match the node names letter for letter, odd spellings included, or the lookup finds
// nothing.
const std::string kHubBar = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/bottom_pannel/background/";
const std::string kMachine = "_Scene_Manager/default/gashapon_scene(Clone)/normal_canvas/root/";
const std::string kTreasureButton = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/home_pannel/"
                                    "default_layouts/title_layouts/right_layouts/btn_endless_treasure";
const std::string kTreasure = "_Scene_Manager/default/endless_treasure_scene(Clone)/main_canvas/root/";
// Built from kTreasure, so it has to stay below it: constants in one source file are initialized
// from top to bottom.
const std::string kRows = kTreasure + "background/endless_content/";
const std::string kPopupOk = "_Scene_Manager/default/booster_get_scene(Clone)/main_canvas/root/btn_ok";

// The fixed time at which a run starts. Records derive their round limits and last opening from
// it, so "today" and "yesterday" never depend on the real date.
mx::DateTime Clock() { return mx::DateTime::FromCivil(2027, 1, 10, 10, 0, 0); }

template <class T>
T* Open() {
    // A scene that is closing may still be in the manager's list; skipping those pending
    // destruction makes a closed scene count as gone at once.
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        if (auto* t = dynamic_cast<T*>(s); t && !t->IsPendingDestroy()) return t;
    return nullptr;
}

BaseScene* Top() { return MySceneManager::GetDefault()->GetTopScene(); }

BaseScene* StoreOpen() {
    // Looked up by node path and returned as a BaseScene, so the store's own type isn't needed
    // here.
    mx::Node* n = mx::Scene::Find("_Scene_Manager/default/store_scene(Clone)");
    return n ? n->GetComponent<BaseScene>() : nullptr;
}

std::string Text(const std::string& path) {
    mx::Node* n = mx::Scene::Find(path);
    auto* label = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
    // A missing node or label gives a text that no test expects, so the comparison fails readably
    // instead of dereferencing null.
    return label ? label->GetText() : "<none>";
}

// A booster without a line in the record counts as 0.
int Count(const GameData& d, std::string_view booster) {
    for (const BoosterConfig& line : d.booster_configs)
        if (line.booster == booster) return line.number;
    return 0;
}

// Adds up the fish over every aquarium, since the same kind may be held in several entries. A
// record without aquariums gives 0.
int Owned(const GameData& d, const std::string& fish) {
    int n = 0;
    if (d.aquarium_datas)
        for (const AquariumData& a : *d.aquarium_datas)
            for (const FishData& f : a.string_fishes)
                if (f.string_fish == fish) n += f.fish_number;
    return n;
}

// A player of `wins` wins with coins, tutorials of both games seen.
GameData Player(int wins, int coins) {
    // Starts from a stored returning player and changes only what the tests depend on. Coins are
    // set only on an existing coin line; none is added.
    GameData d = GameData::LoadString(GameRun::ReturningPlayer());
    // Only result types 0 and 1 get the win count; other types keep what the stored player had.
    for (SolitaireResultPolymeric& r : *d.polymeric_solitaire_results)
        if (r.type <= 1) r.play_count = wins;
    for (BoosterConfig& line : d.booster_configs)
        if (line.booster == BoosterHelper::kCoins) line.number = coins;
    d.gashapon_data = GashaponData{true, true};
    d.is_level_up = true;
    // The lucky card's round, its tutorial seen.
    LuckyCardData& lucky = d.lucky_card_data.emplace();
    lucky.lucky_card_start = true;
    lucky.play_tutorial = true;
    // Years past Clock(), so this round cannot run out during a test, even one that moves the
    // clock forward.
    lucky.limit_ticks = mx::DateTime::FromCivil(2030, 12, 31, 23, 59, 59).Ticks();
    return d;
}

class CapsuleWalk : public ::testing::Test {
protected:
    // Random seed, clock and record are all set before the start, because the game reads them
    // while starting. The assertion ends only this helper, not the calling test, which is why
    // tests check again that a scene really opened.
    void StartWith(const GameData& record) {
        mx::Random::Seed(28);
        run.Harness().SetWallClock(Clock());
        run.Seed(serializer::ToJsonText(record));
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        // Gives the hub time to finish what it starts by itself, such as tutorials, before a test
        // taps anything.
        Seconds(2.5);
    }
    void Seconds(double s) { run.Harness().Seconds(s); }
    // Returns null when the tap doesn't land or the machine isn't open within 5 seconds, so
    // callers assert on the result before using it.
    GashaponScene* OpenMachine() {
        if (!run.Tap(kHubBar + "gashapon_button")) return nullptr;
        if (!run.Harness().RunUntil([] { return Open<GashaponScene>() != nullptr; }, 5, "the machine")) return nullptr;
        Seconds(1.5);  // it pops in and the balls settle
        return Open<GashaponScene>();
    }
    // Runs the given time in quarter-second steps, 12 of them for 3 seconds, and confirms each
    // rewards popup that comes up. The return value is the number of popups tapped, which the
    // restart tests use to prove that a reward is offered once.
    int SettlePopups(double seconds = 3) {
        int popups = 0;
        for (double t = 0; t < seconds; t += 0.25) {
            Seconds(0.25);
            auto* popup = dynamic_cast<BoosterGetScene*>(Top());
            // A popup stays on top for a while after its OK; skipping confirmed ones keeps it from
            // being counted twice. One without a raycaster doesn't take taps yet, so it is tried
            // again in the next step.
            if (!popup || popup->Confirmed() || !popup->GetGraphicRaycaster()) continue;
            if (run.Tap(kPopupOk)) ++popups;
        }
        return popups;
    }
    // Until the rewards popup takes taps.
    bool UntilPopup(double bound = 20) {
        return run.Harness().RunUntil(
            [] {
                auto* popup = dynamic_cast<BoosterGetScene*>(Top());
                return popup && popup->GetGraphicRaycaster();
            },
            bound, "the rewards popup");
    }
    // A reference into the live record, not a snapshot: it shrinks with a play. Tests that need a
    // fish's name later copy the string first.
    static const std::vector<std::string>& Stock() { return MyAquariumHelper::GetAquariumData().gashapon_fishes; }

    GameRun run;
};

TEST(CapsuleMachineRules, BallsLieInTwoRowsAndSpinAlikeAtAnyFrameRate) {
    const mx::Vec3 expected[] = {{200, 50, 0},   {0, 50, 0},     {-200, 50, 0}, {200, -150, 0},
                                 {0, -150, 0},   {-200, -150, 0}, {-400, -150, 0}};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(GashaponScene::SlotPosition(k), expected[k]) << k;
    EXPECT_EQ(GashaponScene::SlotPosition(7).y, 250.f) << "past the globe's rows: its top";
    // Until the first play is marked as done, the capsule at the front is taken, whatever the
    // stock's size. After that, an empty stock yields -1, meaning there is nothing to choose.
    EXPECT_EQ(GashaponScene::ChooseIndex(false, 5), 0);
    EXPECT_EQ(GashaponScene::ChooseIndex(true, 0), -1);
    // The whole turn of a spin, and when it stops, at 30 and 120 frames a second.
    auto spin = [](double fps, int rank) {
        GachaMachine g;
        g.BeginSpin(rank);
        double turned = 0, stopped = 0, t = 0;
        while (g.isRotating && t < 20) {
            turned += g.Advance(static_cast<float>(1 / fps));
            t += 1 / fps;
            if (!g.isRotating) stopped = t;
        }
        return std::pair{turned, stopped};
    };
    for (int rank : {0, 3, 6}) {
        const auto [slow, slow_stop] = spin(30, rank);
        const auto [fast, fast_stop] = spin(120, rank);
        EXPECT_NEAR(slow, fast, 1.0) << rank;
        // A stop is only noticed at the end of a frame, so the two rates may differ by up to one
        // frame of the slower one, 1/30 s.
        EXPECT_NEAR(slow_stop, fast_stop, 1 / 30.0 + 1e-6) << rank;
    }
    // Faster the first second, then (after 3 s) slowing; a higher rank stops sooner.
    GachaMachine g;
    g.BeginSpin(0);
    g.Advance(1);
    EXPECT_FLOAT_EQ(g.Angle(), 13);
    // Compares the stopping times, the second member of the pair, not the angles.
    EXPECT_LT(spin(60, 6).second, spin(60, 0).second);
}

TEST_F(CapsuleWalk, TheFirstPlayPaysOnceDropsTheRareCapsuleAndFliesItsFishIntoTheStrip) {
    GameData record = Player(1, 300);
    StartWith(record);
    GashaponScene* machine = OpenMachine();
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(Stock().size(), 5u);
    // Copied, because the play takes this capsule out of the stock.
    const std::string first = Stock()[0];
    // The rare capsule has to lie at the front, since that is the one the first play takes.
    ASSERT_EQ(MyAquariumHelper::GetFishConfig(first)->fish_style, 3);
    EXPECT_EQ(machine->gachaMachines.size(), 5u);
    // Two taps while the bars leave: one play, one payment.
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    // The back key is blocked from the tap on, before anything has visibly happened.
    EXPECT_TRUE(EscapeInputHelper::IsBusying());
    Seconds(0.1);
    run.Tap(kMachine + "btn_begin");
    // One payment of 100 from the 300 coins; a second one would leave 100.
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), 200);
    // Paid, taken out of the stock and pending in the saved record in the tap's frame.
    const GameData saved = run.StoredRecord();
    EXPECT_EQ(Count(saved, BoosterHelper::kCoins), 200);
    EXPECT_EQ(saved.reset_fishes, (std::vector<std::string>{first}));
    EXPECT_EQ(Stock().size(), 4u);
    EXPECT_TRUE(MyAquariumHelper::GetAquariumData().gashapon_first);
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().fishing_count, 1);
    // The back key is ignored mid-play.
    run.Back();
    EXPECT_NE(Open<GashaponScene>(), nullptr);
    ASSERT_TRUE(UntilPopup());
    // The fish stays pending on disk while the popup is open and is cleared once OK has been
    // tapped, so a kill in between still pays it.
    EXPECT_EQ(run.StoredRecord().reset_fishes.size(), 1u) << "the popup took the pending fish over";
    ASSERT_TRUE(run.Tap(kPopupOk));
    Seconds(3);
    EXPECT_EQ(Owned(GameData::Get(), first), 1);
    EXPECT_TRUE(GameData::Get().reset_fishes.empty());
    EXPECT_NE(mx::Scene::Find(kMachine + "title_bg/fish_list/viewport/content/gashapon_fish_item(Clone)"), nullptr);
    EXPECT_FALSE(machine->Playing());
    // Checked again after the whole play, so that a late charge from the second tap would show
    // too.
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), 200);
    // Idle again: the back key closes it, and the hub gets its aquarium back.
    run.Back();
    Seconds(1);
    EXPECT_EQ(Open<GashaponScene>(), nullptr);
}

TEST_F(CapsuleWalk, BothTutorialStepsComeBackUntilTheStartButtonIsTappedUnderThem) {
    GameData record = Player(1, 300);
    record.gashapon_data = GashaponData{false, false};  // as new
    StartWith(record);
    ASSERT_NE(GashaponHelper::Data(), nullptr);
    // Counts tutorials running at this moment: one on the hub, and later one in the machine.
    EXPECT_EQ(TutorialHelper::RunningCount(), 1) << "on the hub's button";
    // Tapped, it opens the machine; a second after, the start button is shown.
    ASSERT_NE(OpenMachine(), nullptr);
    Seconds(1);
    EXPECT_EQ(TutorialHelper::RunningCount(), 1) << "on the start button";
    // Seeing the second step isn't enough to mark the tutorial as done; the tap on the start
    // button does that.
    EXPECT_FALSE(GashaponHelper::Data()->play_tutorial);
    // Left by the back key's way out (closed under it), it comes back at the next start.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    Seconds(2.5);
    EXPECT_EQ(TutorialHelper::RunningCount(), 1);
    ASSERT_NE(OpenMachine(), nullptr);
    Seconds(1);
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    // Checked in the live record and in the saved one, since a mark kept only in memory would
    // bring the tutorial back after a kill.
    EXPECT_TRUE(GashaponHelper::Data()->play_tutorial);
    EXPECT_TRUE(run.StoredRecord().gashapon_data->play_tutorial);
    EXPECT_TRUE(Open<GashaponScene>()->Playing()) << "the tap under the tutorial plays";
}

TEST_F(CapsuleWalk, WithoutItsTableTheMachineStaysLockedWithoutAToast) {
    StartWith(Player(1, 300));
    // Emptied on the running hub, so it is the tap itself that meets the missing table. The log is
    // cleared next, so a warning from the start can't satisfy the check below.
    GashaponHelper::Config = {};
    mx::log::ClearRecent();
    ASSERT_TRUE(run.Tap(kHubBar + "gashapon_button"));
    Seconds(1);
    EXPECT_EQ(Open<GashaponScene>(), nullptr);
    EXPECT_EQ(mx::Scene::Find("UIEffect/toast_message_ui(Clone)"), nullptr) << "no \"0 more wins\"";
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "no table"));
}

TEST_F(CapsuleWalk, TooFewCoinsOpenTheStoreAndNothingIsPaid) {
    StartWith(Player(1, 30));
    ASSERT_NE(OpenMachine(), nullptr);
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    Seconds(1);
    EXPECT_NE(StoreOpen(), nullptr) << "too few coins: the store";
    // The 30 coins don't cover the price of 100. The refusal has to come before the stock and the
    // pending list are touched, as the next checks show.
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), 30);
    EXPECT_EQ(Stock().size(), 5u);
    EXPECT_TRUE(GameData::Get().reset_fishes.empty());
}

TEST_F(CapsuleWalk, AFreeMachineStillCountsAPlay) {
    StartWith(Player(1, 0));
    // Changed before the machine opens, because the button's label is checked for the new price.
    for (AquariumConfig& a : MyAquariumHelper::aquarium_configs) a.gashapon_price = 0;
    ASSERT_NE(OpenMachine(), nullptr);
    EXPECT_EQ(Text(kMachine + "btn_begin/label"), "0");
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    // A price of 0 with 0 coins in hand is a valid payment: a capsule leaves the stock and its
    // fish becomes pending as in a paid play.
    EXPECT_EQ(Stock().size(), 4u);
    EXPECT_EQ(GameData::Get().reset_fishes.size(), 1u);
}

TEST_F(CapsuleWalk, TheLastCapsuleRefillsTheMachineWhoseNewBallsFallAfterASecond) {
    GameData record = Player(1, 500);
    StartWith(record);
    GashaponScene* machine = OpenMachine();
    ASSERT_NE(machine, nullptr);
    // Marked as played, so that the draw follows the ordinary rule instead of the first-play one.
    MyAquariumHelper::GetAquariumData().gashapon_first = true;
    // One capsule left.
    auto& stock = MyAquariumHelper::GetAquariumData().gashapon_fishes;
    stock.resize(1);
    // The balls are built from the stock, so they have to be made again after it was cut to one.
    machine->CreateGashaBall();
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    // The play takes the stock from 1 to 0; reaching 5 therefore means the refill has happened.
    ASSERT_TRUE(run.Harness().RunUntil([&] { return Stock().size() == 5u; }, 20, "the refill"));
    ASSERT_EQ(machine->gachaMachines.size(), 5u);
    // Counts the balls whose physics are switched on. The machine holds handles that can be empty,
    // so each is checked before use.
    auto simulated = [&] {
        int n = 0;
        for (auto& g : machine->gachaMachines)
            if (GachaMachine* b = g.Get()) n += b->GetComponent<mx::Rigidbody2D>()->Simulated() ? 1 : 0;
        return n;
    };
    // Fresh balls hang still at first and fall together once the second is over.
    EXPECT_EQ(simulated(), 0);
    Seconds(1.1);
    EXPECT_EQ(simulated(), 5);
    // The new balls stay in the globe.
    Seconds(3);
    mx::Node* balls = mx::Scene::Find(kMachine + "GashaponMechine/balls");
    for (auto& g : machine->gachaMachines)
        if (GachaMachine* b = g.Get()) {
            const mx::Vec3 p = b->node()->position;
            // The ball's position is relative to the balls node, so that node's offset is added;
            // the globe's centre lies 30 up. A ball at (300, 280) after the offset is hypot(300,
            // 250), about 390.5, from the centre and still inside the 400.
            EXPECT_LT(std::hypot(p.x + balls->position.x, p.y + balls->position.y - 30), 400.f);
        }
}

TEST_F(CapsuleWalk, ACountdownEndingRedrawsTheMachineIdleAndAfterAPlay) {
    StartWith(Player(1, 500));
    GashaponScene* machine = OpenMachine();
    ASSERT_NE(machine, nullptr);
    const std::int64_t end = GameData::Get().gashapon_end_ticks;
    // Idle: the period ends, the stock is drawn again and the machine scales in anew.
    const double to_end = static_cast<double>(end - MySystemHelper::Now().Ticks()) / mx::TimeSpan::kTicksPerSecond;
    // Jumps to 2 seconds before the end; the 3 seconds run below then cross it. MySystemHelper is
    // reset after the jump so that Now() follows the moved clock.
    run.Harness().SetWallClock(MySystemHelper::Now().AddSeconds(to_end - 2));
    MySystemHelper::ResetForTests();
    Seconds(3);
    EXPECT_GT(GameData::Get().gashapon_end_ticks, end);
    EXPECT_EQ(Stock().size(), 5u);
    EXPECT_EQ(machine->gachaMachines.size(), 5u);
    // Mid-play: the play ends first, then the redraw.
    Seconds(2);
    const std::int64_t end2 = GameData::Get().gashapon_end_ticks;
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    const double to_end2 = static_cast<double>(end2 - MySystemHelper::Now().Ticks()) / mx::TimeSpan::kTicksPerSecond;
    // One second before the end, with 2 seconds run: the period ends while the capsule is still on
    // its way.
    run.Harness().SetWallClock(MySystemHelper::Now().AddSeconds(to_end2 - 1));
    MySystemHelper::ResetForTests();
    Seconds(2);
    // The redraw has to wait, as it would replace the stock and the balls the play is working
    // with. The stock shows 4, the capsule already taken.
    EXPECT_EQ(GameData::Get().gashapon_end_ticks, end2) << "not while playing";
    EXPECT_EQ(Stock().size(), 4u);
    ASSERT_TRUE(UntilPopup());
    ASSERT_TRUE(run.Tap(kPopupOk));
    ASSERT_TRUE(run.Harness().RunUntil([&] { return !machine->Playing(); }, 10, "the play's end"));
    // With the play over, the postponed redraw follows within half a second, setting a new end and
    // filling the stock to 5 again.
    Seconds(0.5);
    EXPECT_GT(GameData::Get().gashapon_end_ticks, end2);
    EXPECT_EQ(Stock().size(), 5u);
}

TEST_F(CapsuleWalk, TheInstantDrawKeepsTheFirstPlayRuleForLater) {
    StartWith(Player(1, 500));
    GashaponScene* machine = OpenMachine();
    ASSERT_NE(machine, nullptr);
    // Without tools the draw skips the machine's animation: the ball is gone right after the tap
    // and the popup comes within 3 seconds instead of up to 20.
    machine->tools = false;
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    EXPECT_EQ(Stock().size(), 4u);
    // Neither the first-play mark nor the play counter moves, so the next animated play still
    // follows the first-play rule.
    EXPECT_FALSE(MyAquariumHelper::GetAquariumData().gashapon_first);
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().fishing_count, 0);
    EXPECT_EQ(machine->gachaMachines.size(), 4u);
    ASSERT_TRUE(UntilPopup(3));
}

// --- kills ---

struct PlayCut {
    // Names the moment of the kill, both in failure messages and, stripped to letters and digits,
    // in the test's name.
    const char* where;
    double seconds;  // of the play before the kill
    bool tap_ok;     // the popup's OK first
};

class CapsuleCut : public CapsuleWalk, public ::testing::WithParamInterface<PlayCut> {};

TEST_P(CapsuleCut, ARestartPaysWhatAnUncutPlayPaysOnce) {
    const PlayCut cut = GetParam();
    StartWith(Player(1, 300));
    ASSERT_NE(OpenMachine(), nullptr);
    const std::string fish = Stock()[0];
    const int owned = Owned(GameData::Get(), fish);
    ASSERT_TRUE(run.Tap(kMachine + "btn_begin"));
    Seconds(cut.seconds);
    if (cut.tap_ok) {
        // For the cut in mid-flight the time of the play isn't fixed: the test waits for the
        // popup, confirms it and kills 0.3 seconds later, while the fish is still flying.
        ASSERT_TRUE(UntilPopup());
        ASSERT_TRUE(run.Tap(kPopupOk));
        Seconds(0.3);
    }
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    const int popups = SettlePopups(6);
    // Before OK the fish is still pending, so the restart offers it again; after OK it already
    // belongs to the player and no popup may come.
    EXPECT_EQ(popups, cut.tap_ok ? 0 : 1) << cut.where << ": the pending fish is offered once";
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kCoins), 200) << cut.where;
    EXPECT_EQ(Owned(GameData::Get(), fish), owned + 1) << cut.where;
    EXPECT_EQ(Owned(run.StoredRecord(), fish), owned + 1) << cut.where << ", as saved";
    EXPECT_EQ(MyAquariumHelper::GetAquariumData().gashapon_fishes.size(), 4u) << cut.where;
    // A second restart shows that paying out also cleared the pending fish on disk; otherwise it
    // would be offered and added again here.
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_EQ(SettlePopups(4), 0) << cut.where;
    EXPECT_EQ(Owned(GameData::Get(), fish), owned + 1) << cut.where;
}

// The cuts follow the course of a play, from the tap's own frame to the fish's flight after OK.
INSTANTIATE_TEST_SUITE_P(Cuts, CapsuleCut,
                         ::testing::Values(PlayCut{"after payment", 0, false}, PlayCut{"mid-spin", 2.5, false},
                                           PlayCut{"mid-drop", 6.5, false}, PlayCut{"popup open", 11, false},
                                           PlayCut{"mid-flight", 0, true}),
                         [](const ::testing::TestParamInfo<PlayCut>& cut_info) {
                             std::string name;
                             // GoogleTest accepts no spaces or hyphens in a parameter name, so
                             // "mid-spin" becomes "midspin". The cast matters because isalnum is
                             // undefined for negative char values.
                             for (const char* c = cut_info.param.where; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// --- the endless treasure ---

GameData TreasurePlayer() {
    GameData d = Player(12, 1000);
    EndlessTreasureData& round = d.endless_treasure_data.emplace();
    round.endless_treasure_start = true;
    round.play_tutorial = true;
    round.round_number = 0;
    round.limit_ticks = Clock().AddSeconds(3 * 86400).Ticks();
    // With today's opening already recorded, the treasure doesn't come up by itself and cover the
    // button that the tests tap.
    d.endless_time = Clock().Ticks();  // opened by itself today
    return d;
}

class TreasureWalk : public CapsuleWalk {
protected:
    // Returns null when the button can't be tapped or the scene isn't open in time; the extra
    // second lets it settle before rows are tapped.
    EndlessTreasureScene* OpenTreasure() {
        if (!run.Tap(kTreasureButton)) return nullptr;
        if (!run.Harness().RunUntil([] { return Open<EndlessTreasureScene>() != nullptr; }, 5, "the treasure"))
            return nullptr;
        Seconds(1);
        return Open<EndlessTreasureScene>();
    }
    // Rows count from 1 and a page has five of them, while reward_index counts claimed items from
    // 0. The open row is reward_index % 5 + 1: index 2 gives row 3, and index 9 gives row 5 of the
    // second page.
    static std::string Row(int k) { return kRows + "endless_item_" + std::to_string(k); }
};

TEST_F(TreasureWalk, AClaimPaysInItsFrameAndLocksTheScreenUntilTheNextRowOpens) {
    StartWith(TreasurePlayer());
    EndlessTreasureScene* scene = OpenTreasure();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Text(Row(1) + "/background/reward/endless_booster_coins/number_label"), "X20");
    // A locked row only tells the player to claim the rows above.
    ASSERT_TRUE(run.Tap(Row(3) + "/button_layouts/default"));
    Seconds(0.2);
    EXPECT_EQ(Text("UIEffect/toast_message_ui(Clone)/message"), "Claim the rewards above first!");
    ASSERT_TRUE(run.Tap(Row(1) + "/button_layouts/normal"));
    // The 1000 coins plus the row's 20. Paying and advancing reward_index are saved together, so a
    // kill during the animation can neither lose the claim nor repeat it.
    EXPECT_EQ(Count(run.StoredRecord(), BoosterHelper::kCoins), 1020) << "saved in the tap's frame";
    EXPECT_EQ(run.StoredRecord().endless_treasure_data->reward_index, 1);
    // Held 2 s plus the line's drawing within a page.
    EXPECT_TRUE(scene->Claiming());
    // Checked at 2.4 and again at 2.8 seconds, which brackets the end of the lock without
    // depending on the exact frame.
    Seconds(2.4);
    EXPECT_TRUE(scene->Claiming());
    Seconds(0.4);
    EXPECT_FALSE(scene->Claiming());
    // The lock ends with the next row open, the claimed one marked, and the line between them
    // drawn.
    EXPECT_EQ(EndlessTreasureItem::current_index, 2);
    EXPECT_TRUE(mx::Scene::Find(Row(1) + "/get")->ActiveSelf());
    EXPECT_TRUE(mx::Scene::Find(kRows + "line_1")->ActiveSelf());
}

TEST_F(TreasureWalk, AVideoNotWatchedLeavesTheRowOpenAndNothingSpent) {
    GameData record = TreasurePlayer();
    record.endless_treasure_data->reward_index = 2;  // item 3: 2 shells for a video
    // The advert's answer is scripted before the start, so the very first video already ends
    // without a reward.
    run.services.ads->Script(mx::platform::AdFormat::Rewarded).show = Ads::ShowAnswer::NotEarned;
    StartWith(record);
    ASSERT_NE(OpenTreasure(), nullptr);
    const int shells = Count(GameData::Get(), BoosterHelper::kShell);
    ASSERT_TRUE(run.Tap(Row(3) + "/button_layouts/normal"));
    Seconds(0.1);
    // Sent while the first video is still pending; it must not lead to a claim of its own.
    run.Tap(Row(3) + "/button_layouts/normal");  // waits for the first answer
    Seconds(8);
    // The index stays on the same item and the row's button stays visible, so the player can try
    // again.
    EXPECT_EQ(GameData::Get().endless_treasure_data->reward_index, 2);
    EXPECT_EQ(Count(GameData::Get(), BoosterHelper::kShell), shells);
    EXPECT_TRUE(mx::Scene::Find(Row(3) + "/button_layouts/normal")->ActiveInHierarchy());
}

TEST_F(TreasureWalk, TheFifthClaimSlidesInTheNextPage) {
    GameData record = TreasurePlayer();
    record.endless_treasure_data->reward_index = 4;  // item 5: 10 points, free
    StartWith(record);
    EndlessTreasureScene* scene = OpenTreasure();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(run.Tap(Row(5) + "/button_layouts/normal"));
    // Still locked at 3.0 seconds and free at 3.4, against less than 2.8 for a claim within a
    // page.
    Seconds(3.0);
    EXPECT_TRUE(scene->Claiming()) << "3.2 s at a page change";
    Seconds(0.4);
    EXPECT_FALSE(scene->Claiming());
    // Row 1 now shows the sixth item. The rows are used again for the new page, so the line drawn
    // on the old one has to be hidden.
    EXPECT_EQ(Text(Row(1) + "/background/reward/endless_booster_coins/number_label"), "X30");
    EXPECT_FALSE(mx::Scene::Find(kRows + "line_1")->ActiveSelf());
    EXPECT_EQ(GameData::Get().endless_treasure_data->select_number, 10);
}

TEST_F(TreasureWalk, AKilledClaimPaysOnceAndAFullBarsFishIsOfferedOnce) {
    GameData record = TreasurePlayer();
    record.endless_treasure_data->reward_index = 9;  // item 10: 10 points, the bar at 25 + 10
    record.endless_treasure_data->select_number = 25;
    StartWith(record);
    ASSERT_NE(OpenTreasure(), nullptr);
    // Copied before the restart. The record is in round 0, which offers the first fish of the
    // list.
    const std::string fish = EndlessTreasureHelper::endless_treasure_config.string_fishes[0];
    const int owned = Owned(GameData::Get(), fish);
    ASSERT_TRUE(run.Tap(Row(5) + "/button_layouts/normal"));
    // The points are already in the record although the flight hasn't landed, so the kill hits
    // only the animation.
    Seconds(0.3);  // before the landing
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    // The one popup is the fish earned by the filled bar; the claim itself isn't run again.
    EXPECT_EQ(SettlePopups(6), 1);
    EXPECT_EQ(Owned(GameData::Get(), fish), owned + 1);
    EXPECT_EQ(GameData::Get().endless_treasure_data->reward_index, 10);
    // Filling the bar takes nothing off it: 25 + 10 stays 35.
    EXPECT_EQ(GameData::Get().endless_treasure_data->select_number, 35);
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_EQ(SettlePopups(4), 0);
    EXPECT_EQ(Owned(GameData::Get(), fish), owned + 1);
}

TEST_F(TreasureWalk, TheTreasureOpensByItselfOnceADay) {
    GameData record = TreasurePlayer();
    record.endless_time = Clock().AddSeconds(-86400).Ticks();  // yesterday
    StartWith(record);
    // Nothing is tapped here; the hub opens the scene because the last opening lies on an earlier
    // day.
    ASSERT_TRUE(run.Harness().RunUntil([] { return Open<EndlessTreasureScene>() != nullptr; }, 8, "the opening"));
    // Only the dates are compared, since the opening happens some seconds after Clock().
    EXPECT_EQ(mx::DateTime::FromTicks(GameData::Get().endless_time).Date().Ticks(), Clock().Date().Ticks());
    run.KillAndRestart();
    ASSERT_TRUE(run.RunUntilHub());
    // Long enough for an opening by itself to show if the restart had lost today's mark.
    Seconds(4);
    EXPECT_EQ(Open<EndlessTreasureScene>(), nullptr) << "not twice a day";
}

TEST_F(TreasureWalk, ARoundRenewedAfterDaysAwayShowsItsNewEnd) {
    GameData record = TreasurePlayer();
    // The round ended five days before the start, so the renewal has to happen while the game
    // starts.
    record.endless_treasure_data->limit_ticks = Clock().AddSeconds(-5 * 86400).Ticks();
    record.endless_treasure_data->reward_index = 7;
    StartWith(record);
    const EndlessTreasureData& round = *GameData::Get().endless_treasure_data;
    EXPECT_EQ(round.round_number, 1);
    // The seven claims of the old round don't carry over; the new one begins at its first item.
    EXPECT_EQ(round.reward_index, 0);
    // One check for two facts: the new round's tutorial is unseen again, and the button exists,
    // which the next line relies on.
    EXPECT_FALSE(round.play_tutorial || mx::Scene::Find(kTreasureButton) == nullptr);
    EXPECT_TRUE(mx::Scene::Find(kTreasureButton)->ActiveInHierarchy()) << "the countdown shows the new end";
    // The new end is counted from the start, not from the old end: that would be 7 - 5 = 2 days
    // away, or 172800 seconds instead of 604800. The 60 seconds allow for the time the run has
    // taken since Clock().
    EXPECT_NEAR(static_cast<double>(round.limit_ticks - Clock().Ticks()) / mx::TimeSpan::kTicksPerSecond,
                7 * 86400.0, 60) << "seven days from the renewing start";
}

}  // namespace
