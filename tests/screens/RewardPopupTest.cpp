// The rewards-received popup and the multiply popup: nothing is paid before a choice,
// each popup pays its own lines once, and whatever a killed process left open is offered
// again at the next start.

#include <gtest/gtest.h>

#include "ScreenFixture.hpp"
#include "app/MyStackHelper.hpp"
#include "aquarium/AquariumData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MySceneManager.hpp"
#include "platform/ScriptedAds.hpp"
#include "screens/BoosterBehaviour.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "services/MyAdHelper.hpp"

namespace {

// Opens the rewards popup and the multiply popup through MyDirtyHelper, presses their buttons, and
// checks three things: the player's balances, the pending lists in GameData, and the nodes the
// popup shows. Restart() plays the killed process, and Reoffer() then works the queue that brings
// pending rewards back. The pending lists are shared by all open popups, so paying one popup must
// remove its own lines and leave the others. What a case wants to survive a restart needs a frame
// first, because that is when the record is stored. Coin totals count from the 100 coins the
// player starts with.
constexpr const char* kBoosters = "main_canvas/root/reward_layouts/normal_reward_layouts";
constexpr const char* kFish = "main_canvas/root/reward_layouts/special_reward_layouts";

// Lets a test poll for the end of a routine: the flag turns true only once the inner routine has
// run to its end. The routine is taken by value, so the coroutine keeps its own; the bool is
// reached by pointer and must outlive it.
mx::Routine RunThen(mx::Routine inner, bool* done) {
    co_await inner;
    *done = true;
}

class RewardPopupTest : public ScreenTest {
protected:
    int Coins() { return BoosterHelper::GetBoosterNumber("booster_coins"); }
    int Shells() { return BoosterHelper::GetBoosterNumber("booster_shell"); }
    // The item names shown in the popup's booster area.
    std::vector<std::string> Items(BaseScene* s, const char* area = kBoosters) {
        std::vector<std::string> names;
        // A missing area gives an empty list instead of a crash, so a comparison with the expected
        // names fails readably. The names keep the children's order and their "(Clone)" ending.
        mx::Node* n = At(s, area);
        for (std::size_t i = 0; n && i < n->ChildCount(); ++i) names.push_back(n->GetChild(i)->name);
        return names;
    }
    // Returns whether the tap landed, so callers can assert on it. It does not wait for the popup
    // to close; a case that needs the next popup or a finished animation moves the clock itself.
    bool Ok(BaseScene* s) {
        h.Seconds(0.7);  // its opening
        return Tap(s, "main_canvas/root/btn_ok");
    }
    // The hub's queue after a start: whatever is pending is offered again.
    BoosterGetScene* Reoffer() {
        // Queuing comes before UpdateStack, which then has something to open. The cast gives null
        // when the top scene is no rewards popup, and the "nothing is pending" checks rely on
        // that.
        MyDirtyHelper::StartResetReward();
        MyStackHelper::UpdateStack();
        h.Frames(1);
        return dynamic_cast<BoosterGetScene*>(Top());
    }
    // A routine needs a component to run on, so a bare node with a DelayBehaviour serves as host.
    // Cases that want the "no video ready" answer must tap before calling this.
    void StartAds() {
        auto* host = mx::Node::Create("ads host")->AddComponent<DelayBehaviour>();
        bool done = false;
        host->StartRoutine(RunThen(MyAdHelper::StartInitialized(), &done));
        ASSERT_TRUE(h.RunUntil([&] { return done; }, 5, "the ads start"));
    }
};

TEST_F(RewardPopupTest, RewardsLeftOpenByAKilledProcessComeBackOnceAndPayOnce) {
    BoosterGetScene* popup =
        MyDirtyHelper::CollectBoosters({{"booster_coins", 100}, {"booster_shell", 5}}, nullptr);
    ASSERT_NE(popup, nullptr);
    h.Frames(1);  // opened and saved as pending; then the process dies
    Restart();
    EXPECT_EQ(Coins(), 100) << "nothing paid before OK";

    popup = Reoffer();
    ASSERT_NE(popup, nullptr);
    // The log text joins each id with its amount, one line per reward, so this checks the restored
    // amounts and their order together.
    EXPECT_TRUE(AppHarness::LogContains("booster_coins100\nbooster_shell5\n"));
    EXPECT_EQ(Items(popup),
              (std::vector<std::string>{"reward_booster_coins_ui(Clone)", "reward_booster_shell_ui(Clone)"}));
    // The hub's coin counter, as its template makes it.
    mx::Node* hub_coins = mx::Node::Create("coins");
    // The node stays inactive while the component is added, so the booster id is already set when
    // activation makes the counter read its number.
    hub_coins->SetActive(false);
    auto* counter = hub_coins->AddComponent<DynamicBoosterNumberUI>();
    counter->booster = "booster_coins";
    hub_coins->SetActive(true);
    EXPECT_EQ(counter->booster_number, 100);
    ASSERT_TRUE(Ok(popup));
    ASSERT_TRUE(Tap(popup, "main_canvas/root/btn_ok"));  // a second press while it closes
    // The balance goes from 100 to 200. A payout on the second press as well would make it 300.
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Shells(), 5);
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
    // The record is right at once; the counter on screen is checked only after it has had time to
    // catch up.
    h.Seconds(0.6);
    EXPECT_EQ(counter->booster_number, 200);
    // Gives the new balance and the emptied pending list a frame to be stored before the restart
    // loads them.
    h.Frames(1);

    Restart();
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Reoffer(), nullptr) << "nothing is pending any more";
}

TEST_F(RewardPopupTest, TwoPopupsOpenAtOnceEachPayTheirOwnLines) {
    BoosterGetScene* first = MyDirtyHelper::CollectBoosters({{"booster_coins", 100}}, nullptr);
    BoosterGetScene* second = MyDirtyHelper::CollectBoosters({{"booster_shell", 5}}, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both popups keep their lines in the same list, one entry each.
    EXPECT_EQ(GameData::Get().reset_boosters.size(), 2u);
    // The popup opened last is on top and is pressed first. Its OK pays 5 shells and removes only
    // the shell line, so the 100 coins stay pending for the popup below.
    ASSERT_TRUE(Ok(second));
    EXPECT_EQ(Shells(), 5);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(GameData::Get().reset_boosters, (std::vector<BoosterConfig>{{"booster_coins", 100}}));
    h.Seconds(0.5);
    ASSERT_TRUE(Ok(first));
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Shells(), 5);
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
}

TEST_F(RewardPopupTest, OnlyLinesOfOneOrMoreAreShownAndPaidAndBoostersAloneGlow) {
    // Lines are judged one by one, not summed by id: the zero coins and the minus 3 shells are
    // dropped, and the 50 coins stay as a single item. The balances end at 100 + 50 = 150 coins
    // and 0 shells, not -3.
    BoosterGetScene* popup = MyDirtyHelper::CollectBoosters(
        {{"booster_coins", 0}, {"booster_shell", -3}, {"booster_coins", 50}}, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Items(popup), (std::vector<std::string>{"reward_booster_coins_ui(Clone)"}));
    EXPECT_FALSE(Shown(popup, kFish));
    mx::Node* item = At(popup, kBoosters)->GetChild(0);
    EXPECT_EQ(item->GetChild(0)->name, "bjtylz(Clone)");
    // The node really is named "ligh", and Find needs that exact spelling.
    EXPECT_TRUE(item->Find("ligh")->ActiveSelf());
    EXPECT_EQ(TextOf(item->Find("number")), "x50");
    EXPECT_TRUE(AppHarness::LogContains("booster_shell x-3 is not a reward"));
    ASSERT_TRUE(Ok(popup));
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(Shells(), 0);
}

TEST_F(RewardPopupTest, AFishWithoutItsBundleShowsItsGlowNameAndBannerAndIsGiven) {
    // The tables must be loaded first, since the lookup of fish 1 below is dereferenced without a
    // check.
    MyAquariumHelper::LoadTables();
    MyAquariumHelper::LoadAquarium(nullptr);
    // Every shipped fish has its bundle: this one, added to the catalogue here, has none.
    FishConfig stray = *MyAquariumHelper::GetFishConfig("1");
    // Only the id changes, so the other fields stay those of a real fish and the missing bundle is
    // the one thing that differs.
    stray.string_fish = "99";
    MyAquariumHelper::marivexes.push_back(stray);
    // The empty id next to "99" must be ignored; the pending list checked further down holds "99"
    // alone.
    BoosterGetScene* popup = MyDirtyHelper::CollectBoosters({{"booster_coins", 100}}, {"99", ""}, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(At(popup, kBoosters)->GetChild(0)->Find("ligh")->ActiveSelf())
        << "with a fish the light goes";
    // Waits half a second past the popup's own limit for the fish model, so it has given up by the
    // time the log is read.
    h.RealSeconds(BoosterGetScene::kFishWaitSeconds + 0.5);
    EXPECT_TRUE(AppHarness::LogContains("fish_99.assetbundle"));
    EXPECT_TRUE(AppHarness::LogContains("no model of 99"));
    EXPECT_TRUE(Shown(popup, std::string(kFish) + "/lights/green"));
    EXPECT_TRUE(Shown(popup, std::string(kFish) + "/title_bg"));
    EXPECT_EQ(TextOf(popup, std::string(kFish) + "/name_label"), "99") << "a fish without a text shows its id";
    EXPECT_EQ(GameData::Get().reset_fishes, (std::vector<std::string>{"99"}));

    ASSERT_TRUE(Ok(popup));
    EXPECT_TRUE(MyAquariumHelper::GetAquariumData().IsFishUnlock("99"));
    EXPECT_EQ(Coins(), 200);
    EXPECT_TRUE(GameData::Get().reset_fishes.empty());
    // The stored record is read back here, not the one in memory, so it needs a frame to be
    // written.
    h.Frames(1);
    EXPECT_EQ(StoredRecord().reset_fishes.size(), 0u);
}

TEST_F(RewardPopupTest, ShellsJoinACountedFlightOrQueueTheirOwn) {
    // A remaining count above zero stands for a flight under way. The 5 new shells are added to
    // it, 3 + 5 = 8, and nothing is queued.
    GameData::Get().remain_diamand = 3;
    ASSERT_TRUE(Ok(MyDirtyHelper::CollectBoosters({{"booster_shell", 5}}, nullptr)));
    EXPECT_EQ(GameData::Get().remain_diamand, 8);
    EXPECT_TRUE(MyStackHelper::queued_stacks.empty()) << "they join the flight under way";
    h.Seconds(0.6);
    // With the count back at zero there is no flight to join, so the same reward now queues its
    // own entries. The balance still grows by 5 each time, to 10.
    GameData::Get().remain_diamand = 0;
    ASSERT_TRUE(Ok(MyDirtyHelper::CollectBoosters({{"booster_shell", 5}}, nullptr)));
    EXPECT_EQ(Shells(), 10);
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 2u) << "their flight, then the shell store's tutorial";
}

TEST_F(RewardPopupTest, TheLuckyCardFormPaysNoBoostersAndKeepsNothingPending) {
    MyAquariumHelper::LoadTables();
    MyAquariumHelper::LoadAquarium(nullptr);
    BoosterGetScene* popup = MyDirtyHelper::LuckyCardCollectBoosters(
        {{"booster_coins", 100}, {"booster_shell", 2}}, {"2"}, nullptr);
    ASSERT_NE(popup, nullptr);
    // This form shows the coins and shells without recording them as pending, and OK leaves both
    // balances as they were. Only the fish is given.
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
    EXPECT_TRUE(At(popup, kBoosters)->GetChild(0)->Find("ligh")->ActiveSelf());
    ASSERT_TRUE(Ok(popup));
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Shells(), 0);
    EXPECT_TRUE(MyAquariumHelper::GetAquariumData().IsFishUnlock("2"));
    EXPECT_EQ(MyStackHelper::queued_stacks.size(), 2u) << "the fish's swim-in and the shell store's tutorial";
    EXPECT_EQ(MyAquariumHelper::view_fishes, std::vector<std::string>{"2"});
}

TEST_F(RewardPopupTest, WithoutThePopupTheRewardsWaitForTheNextStart) {
    auto common = mx::AssetBundles::Find("common.assetbundle");
    // Without this bundle the popup cannot be built and the call returns null, yet the line must
    // already be in the pending list. Loading the folder again lets Reoffer() open it, and 100 +
    // 40 gives 140.
    mx::AssetBundles::Unload(common, false);
    EXPECT_EQ(MyDirtyHelper::CollectBoosters({{"booster_coins", 40}}, nullptr), nullptr);
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    EXPECT_EQ(GameData::Get().reset_boosters, (std::vector<BoosterConfig>{{"booster_coins", 40}}));
    BoosterGetScene* popup = Reoffer();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Ok(popup));
    EXPECT_EQ(Coins(), 140);
}

class MultiplyPopupTest : public RewardPopupTest {};

TEST_F(MultiplyPopupTest, ShowsOnlyLinesAboveZeroWithTheShellPictureAndTheBackKeyTakesThemOnce) {
    BaseScene* popup = MyDirtyHelper::CollectBoostersByMultiple({{"booster_coins", 0}, {"booster_shell", 5}},
                                                                3, nullptr, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Items(popup, "main_canvas/root/reward_layouts"),
              (std::vector<std::string>{"reward_booster_shell_ui(Clone)"}));
    EXPECT_EQ(TextOf(popup, "main_canvas/root/button_multiple/label"), "x3");
    EXPECT_EQ(At(popup, "main_canvas/root/button_multiple/icon")->GetComponent<mx::Image>()->SpriteName(),
              "image_diamond.png");
    h.Seconds(1);
    // The back key takes the reward at times one. The second press arrives while the popup closes
    // and must add nothing, so the total is 5 and not 10.
    Back();
    Back();
    h.Seconds(0.5);
    EXPECT_EQ(Shells(), 5);
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
}

TEST_F(MultiplyPopupTest, AWatchedVideoPaysTimesTheMultipleAndNoVideoLeavesItOpen) {
    BaseScene* popup = MyDirtyHelper::CollectBoostersByMultiple({{"booster_shell", 5}}, 3, nullptr, false);
    h.Seconds(1);
    // Ads have not been started yet, so the tap finds no video. The popup must stay on top with
    // nothing paid, leaving the player free to try again.
    ASSERT_TRUE(Tap(popup, "main_canvas/root/button_multiple"));  // no video ready
    h.Seconds(0.5);
    EXPECT_EQ(Top(), popup);
    EXPECT_EQ(Shells(), 0);

    StartAds();
    // The answer is scripted before the tap that shows the video. An earned reward pays 5 x 3 = 15
    // shells and clears the pending line.
    services.ads->Script(mx::platform::AdFormat::Rewarded).show =
        mx::platform::ScriptedAds::ShowAnswer::Earned;
    ASSERT_TRUE(Tap(popup, "main_canvas/root/button_multiple"));
    ASSERT_TRUE(h.RunUntil([&] { return Shells() > 0; }, 5, "the paid video"));
    EXPECT_EQ(Shells(), 15);
    EXPECT_TRUE(GameData::Get().reset_boosters.empty());
}

TEST_F(MultiplyPopupTest, LeftOpenByAKilledProcessItsLinesComeBackOnceAtTimesOne) {
    // Only the plain lines are kept as pending, not the multiple. After the restart they come back
    // in the ordinary rewards popup and pay 100 + 300 = 400, where times four would give 1300.
    MyDirtyHelper::CollectBoostersByMultiple({{"booster_coins", 300}}, 4, nullptr, true);
    h.Frames(1);
    Restart();
    BoosterGetScene* popup = Reoffer();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Ok(popup));
    EXPECT_EQ(Coins(), 400);
    EXPECT_EQ(Reoffer(), nullptr);
}

}  // namespace
