// The stores as a player meets them in whole runs: the coin counter opens the coin store,
// a pack bought arrives exactly once whatever moment the process dies at, the ad removal
// stays with the store account, and the shell button opens the shell store.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Label.hpp"
#include "framework/MySceneManager.hpp"
#include "platform/ScriptedAds.hpp"
#include "platform/ScriptedStore.hpp"
#include "screens/BoosterGetScene.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/MessageFishScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/ShellStoreHelper.hpp"
#include "screens/ShellStoreScene.hpp"
#include "screens/StoreHelper.hpp"
#include "screens/TutorialHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/MyAdHelper.hpp"
#include "services/PurchasingData.hpp"
#include "support/GameRun.hpp"

using mx::platform::ScriptedStore;

namespace {

// Plays whole runs of the game against a scripted store and checks what the player owns after each
// step. A purchase goes from the store to ProcessPurchase, which saves a credit; a rewards popup
// then shows it, and the coins are added when OK is tapped. Restarts and kills are put between
// these steps to see that nothing is lost or paid twice. Screens are found by full scene path, and
// the constants build on one another, so their order here matters.
const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
const std::string kTitle = kHub + "home_pannel/default_layouts/title_layouts/";
const std::string kStore = "_Scene_Manager/default/store_scene(Clone)/";
// The first coin pack among the special offers. It pays 3,750 coins, so a player who starts with
// 100 ends with 3,850.
const std::string kFirstOffer =
    kStore + std::string(StoreHelper::kSpecialOffers) + "/store_special_offer_item(Clone)/button_buy";
const std::string kPopup = "_Scene_Manager/default/booster_get_scene(Clone)/";
const std::string kShellStore = "_Scene_Manager/default/shell_store_scene(Clone)/main_canvas/root/";

// Builds the saved record of a returning player as JSON, with the tutorials marked as seen so that
// they don't get in the way of the hub. A negative shell count leaves the shell entry out
// altogether, which stands for a player who has never had any; 0 would still write an entry.
std::string Player(int coins, int shells, bool shell_tutorial_seen = true) {
    std::string boosters = R"({"booster": "booster_coins", "number": )" + std::to_string(coins) + "}";
    if (shells >= 0)
        boosters += R"(, {"booster": "booster_shell", "number": )" + std::to_string(shells) + "}";
    return R"({"play_install_ticks": 638700000000000000, "play_number": 14, "play_level_tutorial": true,
               "booster_configs": [)" +
           boosters + R"(], "shellstore_data": {"play_tutorial": )" +
           (shell_tutorial_seen ? "true" : "false") +
           R"(}, "challenge_tutorial": true, "not_played_battle_pass": true,
               "battle_pass_data": {"battle_pass_start": true, "round_tutorial": true, "limit_ticks": )" "662065056000000000" R"(,
                                    "play_level": 5},
               "polymeric_solitaire_results": [{"type": 0, "play_count": 12}]})";
}

std::string Text(const std::string& path) {
    mx::Node* n = mx::Scene::Find(path);
    auto* label = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
    return label ? label->GetText() : "<none>";
}

// Asks for the whole hierarchy, so a node that is active itself but sits under a hidden parent
// counts as not shown.
bool Shown(const std::string& path) {
    mx::Node* n = mx::Scene::Find(path);
    return n && n->ActiveInHierarchy();
}

BaseScene* Top() {
    return MySceneManager::GetDefault()->GetTopScene();
}

// One run of the game for a test: start-up on a seeded record, the hub, the stores.
class Play {
public:
    // The record has to be seeded before the start, since the game reads it while starting. A
    // constructor can't use ASSERT, so a hub that isn't reached is reported and the test goes on.
    explicit Play(const std::string& record) {
        run.Seed(record);
        run.Start();
        EXPECT_TRUE(run.RunUntilHub());
        run.Harness().Seconds(1);
    }
    // A new process on the same folder and store account (after a kill: no quit save).
    void Again(bool kill, const std::function<void()>& while_dead = {}) {
        // The callback runs between the two processes and is used on the kill path alone; an
        // ordinary restart ignores it.
        if (kill)
            run.KillAndRestart(while_dead);
        else
            run.Restart();
    }
    // To be called after Again, as a new process has to reach the hub before its buttons can be
    // tapped. The extra second lets the hub settle.
    bool Hub() {
        if (!run.RunUntilHub()) return false;
        run.Harness().Seconds(1);
        return true;
    }
    // Fails at the first step that doesn't work: the tap on the coin counter, or the store not
    // showing within 5 s.
    bool OpenStore() {
        if (!run.Tap(kTitle + "booster_coins")) return false;
        if (!run.Harness().RunUntil([] { return Shown(kStore + "main_canvas/root"); }, 5, "the store"))
            return false;
        run.Harness().Seconds(0.5);  // its pop-in
        return true;
    }
    // Taps OK on every rewards popup that shows in the next seconds; how many there were.
    int SettlePopups(double seconds = 4) {
        int popups = 0;
        const double step = 0.25;
        // Looks every quarter second, so the usual 4 s give 16 looks. The wait before a tap isn't
        // counted in t, so more time passes in the game when popups do appear.
        for (double t = 0; t < seconds; t += step) {
            run.Harness().Seconds(step);
            auto* popup = dynamic_cast<BoosterGetScene*>(Top());
            // A confirmed popup can still be on top while it closes. Skipping it keeps one popup
            // from being tapped or counted twice.
            if (!popup || popup->Confirmed()) continue;
            // Gives the popup time to open fully before its OK is tapped; a tap that misses isn't
            // counted, and the next look tries again.
            run.Harness().Seconds(0.7);
            if (run.Tap(kPopup + "main_canvas/root/btn_ok")) ++popups;
        }
        return popups;
    }
    GameRun run;
};

int Coins() {
    return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins);
}
int Shells() {
    return BoosterHelper::GetBoosterNumber(BoosterHelper::kShell);
}

}  // namespace

// Each case buys the same pack, stops at a different point of the delivery and kills the process
// there. Whatever the point, the next run has to end at 100 + 3750 = 3850 coins, and the run after
// that must add nothing.
TEST(StoreRun, APackArrivesExactlyOnceWhereverTheProcessDies) {
    const struct {
        const char* cut;
        std::function<void(Play&)> until;  // runs the bought purchase up to the cut
    } cuts[] = {
        {"held by the store, undelivered",
         [](Play& p) {
             // The store takes 30 s to answer in this case, so after 3 s it holds the purchase
             // while the game has received nothing.
             p.run.Harness().RealSeconds(3);
             ASSERT_EQ(p.run.services.store->unconsumed.size(), 1u);
             ASSERT_EQ(Coins(), 100);
         }},
        {"in the credit before its save",
         [](Play& p) {
             // The hook runs inside the credit just before the save, and the exception cuts it off
             // there. The credit must not be left in the purchase records, so the coins checked
             // after the restart depend on the store delivering the purchase again.
             StoreHelper::before_credit_save = [] { throw std::runtime_error("the process dies here"); };
             p.run.Harness().RealSeconds(2);
             ASSERT_TRUE(PurchasingData::Get().packages.empty()) << "taken out already";
         }},
        {"after the save, before the finish",
         [](Play& p) {
             // The finish is lost on purpose in this case: the credit is saved and its popup
             // shows, yet the store still holds the purchase. The next run gets it a second time
             // and has to recognise it.
             p.run.Harness().RealSeconds(2);
             ASSERT_NE(dynamic_cast<BoosterGetScene*>(Top()), nullptr);
             ASSERT_EQ(p.run.services.store->unconsumed.size(), 1u);
         }},
        {"popup open",
         [](Play& p) {
             // The same moment with the finish getting through. The coins aren't paid before OK,
             // so the next run has to bring the popup back from the saved credit.
             p.run.Harness().RealSeconds(2);
             ASSERT_NE(dynamic_cast<BoosterGetScene*>(Top()), nullptr);
         }},
        {"just after OK",
         [](Play& p) {
             // The kill follows the tap directly, so the payment has to be stored by then, and the
             // next run must not offer the popup's coins again.
             p.run.Harness().RealSeconds(2);
             p.run.Harness().Seconds(0.7);
             ASSERT_TRUE(p.run.Tap(kPopup + "main_canvas/root/btn_ok"));
             ASSERT_EQ(Coins(), 3850);
         }},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.cut);
        Play p(Player(100, -1));
        ScriptedStore& store = *p.run.services.store;
        // The store's behaviour is chosen by the first words of the case's text, so rewording
        // "held" or "after the save" in the table would quietly switch these settings off.
        store.answer_seconds = std::string(c.cut).starts_with("held") ? 30 : 0;
        store.lose_finish = std::string(c.cut).starts_with("after the save");
        ASSERT_TRUE(p.OpenStore());
        ASSERT_TRUE(p.run.Tap(kFirstOffer));
        c.until(p);
        // A failed ASSERT inside the lambda leaves the lambda alone, so the test has to stop
        // itself here.
        if (::testing::Test::HasFatalFailure()) return;

        p.Again(true);
        ASSERT_TRUE(p.Hub());
        // Collects whatever the dead process left behind. Some cases have a popup waiting and
        // others don't, so the number isn't checked, just the coins.
        p.SettlePopups();
        EXPECT_EQ(Coins(), 3850);
        // Nothing may remain in any of the three places a purchase can wait: the store, the
        // purchase records and the boosters still to be given. The store is looked up again here
        // because the process has been replaced.
        EXPECT_TRUE(p.run.services.store->unconsumed.empty());
        EXPECT_TRUE(PurchasingData::Get().packages.empty());
        EXPECT_TRUE(GameData::Get().reset_boosters.empty());

        // A second kill shows up a late double payment: with everything settled, there is no popup
        // and the coins stay at 3850.
        p.Again(true);
        ASSERT_TRUE(p.Hub());
        EXPECT_EQ(p.SettlePopups(), 0);
        EXPECT_EQ(Coins(), 3850);
    }
}

// A purchase is known by its transaction id. Both deliveries of txn-a are answered with true,
// which tells the store it may finish, but the 500 coins come once: 100 + 500 = 600.
TEST(StoreRun, ADeliverySentTwiceIsPaidOnceAndAFailedSaveIsPaidOnceAtTheNextStart) {
    Play p(Player(100, -1));
    PurchasingHelper* purchasing = PurchasingHelper::Get();
    EXPECT_TRUE(purchasing->ProcessPurchase({"marivex_coins_pack_1", "txn-a"}));
    EXPECT_TRUE(purchasing->ProcessPurchase({"marivex_coins_pack_1", "txn-a"}));
    EXPECT_EQ(p.SettlePopups(), 1);
    EXPECT_EQ(Coins(), 600);

    // The store holds a purchase; its credit cannot be saved this run.
    p.run.services.store->unconsumed.push_back({"marivex_coins_pack_2", "txn-b"});
    mx::PreferenceStore* prefs = mx::PreferenceStore::Current();
    // Without a current preference store the credit can't be saved, so ProcessPurchase has to
    // answer false and leave the purchase with the store. The store is put back straight after,
    // before the restart needs it.
    mx::PreferenceStore::SetCurrent(nullptr);
    EXPECT_FALSE(purchasing->ProcessPurchase({"marivex_coins_pack_2", "txn-b"}));
    mx::PreferenceStore::SetCurrent(prefs);
    // A kill and not a restart, so that no save on quitting can store the failed credit. The next
    // run gets txn-b from the store and pays its 1100 coins: 600 + 1100 = 1700.
    p.Again(true);
    ASSERT_TRUE(p.Hub());
    EXPECT_EQ(p.SettlePopups(), 1);
    EXPECT_EQ(Coins(), 1700);
    p.Again(false);
    ASSERT_TRUE(p.Hub());
    EXPECT_EQ(p.SettlePopups(), 0);
    EXPECT_EQ(Coins(), 1700);
}

// Follows one purchase on screen from the counter in the hub to the counter after a restart.
TEST(StoreRun, TheCoinCounterOpensTheStoreAndABoughtPackCountsUpAndStays) {
    Play p(Player(100, -1));
    ASSERT_TRUE(p.OpenStore());
    EXPECT_EQ(Text(kStore + "main_canvas/root/TitleBg/title"), "Coin Store");
    ASSERT_TRUE(p.run.Tap(kFirstOffer));
    ASSERT_TRUE(p.run.Harness().RunUntil([] { return dynamic_cast<BoosterGetScene*>(Top()) != nullptr; }, 5,
                                         "the rewards popup"));
    p.run.Harness().Seconds(0.7);
    EXPECT_EQ(
        Text(kPopup +
             "main_canvas/root/reward_layouts/normal_reward_layouts/reward_booster_coins_ui(Clone)/number"),
        "x3,750");
    // The popup is already open while the balance is still 100, since the payment belongs to the
    // OK tap.
    EXPECT_EQ(Coins(), 100) << "paid on OK";
    ASSERT_TRUE(p.run.Tap(kPopup + "main_canvas/root/btn_ok"));
    // The counter counts up to its new value, so the label is read a second later.
    p.run.Harness().Seconds(1);
    EXPECT_EQ(Coins(), 3850);
    EXPECT_EQ(Text(kStore + "main_canvas/root/TitleBg/booster_coins/label"), "3,850");
    ASSERT_TRUE(p.run.Tap(kStore + "main_canvas/root/TitleBg/button_close"));
    p.run.Harness().Seconds(0.5);
    EXPECT_EQ(Top(), p.run.Hub());

    p.Again(false);
    ASSERT_TRUE(p.Hub());
    EXPECT_EQ(Text(kTitle + "booster_coins/label"), "3,850");
    EXPECT_EQ(p.SettlePopups(), 0);
}

// Ad removal is something the player owns and not something used up: the store lists it as owned
// with nothing left to consume. That lets a new install get it back from the store account alone.
TEST(StoreRun, AdRemovalStopsBannersAndInterstitialsAndComesBackOnANewInstall) {
    Play p(Player(100, -1));
    ASSERT_TRUE(p.OpenStore());
    const std::string offer = kStore + std::string(StoreHelper::kSpecialOffers) + "/store_remove_ads(Clone)";
    ASSERT_TRUE(p.run.Tap(offer + "/button_buy"));
    p.run.Harness().RealSeconds(2);
    EXPECT_EQ(mx::Scene::Find(offer), nullptr) << "the offer goes";
    EXPECT_TRUE(GameData::Get().purchasing_remove_ads);
    EXPECT_TRUE(p.run.services.store->unconsumed.empty());
    ASSERT_EQ(p.run.services.store->owned.size(), 1u);
    bool ended = false;
    // The callback still has to run, and at once, because the caller continues from there whether
    // or not an ad was shown.
    MyAdHelper::ShowInterstitialAdWithLoading([&ended] { ended = true; });
    EXPECT_TRUE(ended) << "no interstitial: it ends at once";
    MyAdHelper::ShowBanner();
    p.run.Harness().RealSeconds(1);
    EXPECT_FALSE(MyAdHelper::IsBannerReady());
    // Either no banner was ever made or the last one is hidden; both mean that none is on screen.
    const auto banner = p.run.services.ads->LastBanner();
    EXPECT_TRUE(!banner || !banner->Visible());
    bool earned = false;
    // Rewarded videos are started by the player for a prize, so they keep working after the
    // removal.
    MyAdHelper::ShowRewardVideoWithLoading([&earned](bool watched) { earned = watched; });
    p.run.Harness().RealSeconds(3);
    EXPECT_TRUE(earned) << "chosen videos still play";

    // A new install: the preference store goes, the store account stays.
    p.Again(true, [&p] {
        // The database is deleted together with its SQLite companion files. A write-ahead log left
        // behind holds recent changes and doesn't belong to a new database.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(p.run.Harness().DataDir() /
                                    (std::string(mx::PreferenceStore::kFileName) + suffix));
    });
    // With the record gone this is a new player, who starts in a deal and not in the hub, so Hub()
    // can't be used here.
    ASSERT_TRUE(p.run.RunUntilPlay()) << "a new player starts with a deal";
    p.run.Harness().RealSeconds(1);
    EXPECT_TRUE(GameData::Get().purchasing_remove_ads);
    EXPECT_EQ(Coins(), 100) << "the restore pays no coins";
    // The store is opened by code, as the player is in a deal and the hub's coin counter isn't
    // there to tap.
    StoreHelper::ShowStore();
    p.run.Harness().Seconds(0.5);
    EXPECT_TRUE(Shown(kStore + "main_canvas/root"));
    EXPECT_EQ(mx::Scene::Find(offer), nullptr) << "no removal offered";
}

// The price is 30, so 40 shells pay for one fish and leave 10. The second round takes the same way
// into the dialog and stops at the message instead, with the 10 untouched.
TEST(ShellStoreRun, FortyShellsBuyAFishOnceAndTheSecondTimeSayNotEnough) {
    Play p(Player(100, 40));
    const std::string button = kTitle + "left_layouts/btn_shell_store";
    ASSERT_TRUE(Shown(button));
    std::vector<std::string> ids;
    for (const auto& fish : ShellStoreHelper::GetShellBuyUnlockFishes()) ids.push_back(fish.string_fish);
    EXPECT_EQ(ids, (std::vector<std::string>{"14", "29", "44"}));
    const std::string content = kShellStore + "store_scroll_view/viewport/content/";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(p.run.Tap(button));
        p.run.Harness().Seconds(0.8);
        ASSERT_NE(dynamic_cast<ShellStoreScene*>(Top()), nullptr);
        mx::Node* list = mx::Scene::Find(content);
        ASSERT_EQ(list->ChildCount(), 4u) << "the shelves and three fish";
        EXPECT_EQ(list->Find("geban_list")->ChildCount(), 1u) << "one shelf for one row";
        EXPECT_EQ(Text(content + "shell_store_item(Clone)/button_buy/shell_label"), "30");
        // The fish's own bundle is shipped: its picture has replaced the loading mark.
        EXPECT_FALSE(Shown(content + "shell_store_item(Clone)/fish_loading"));
        EXPECT_TRUE(Shown(content + "shell_store_item(Clone)/fish_thumnail/14(Clone)"));
        // The counter shows the balance before this round's purchase: 40 at first, then 10.
        EXPECT_EQ(Text(kShellStore + "diamond/label"), round == 0 ? "40" : "10");
        ASSERT_TRUE(p.run.Tap(content + "shell_store_item(Clone)"));
        p.run.Harness().Seconds(0.6);
        auto* confirm = dynamic_cast<MessageFishScene*>(Top());
        ASSERT_NE(confirm, nullptr);
        const std::string dialog = "_Scene_Manager/default/message_fish_scene(Clone)/main_canvas/root/";
        EXPECT_EQ(Text(dialog + "cost_bg/cost_num"), "30");
        EXPECT_FALSE(Text(dialog + "aquarium_background/title").empty());
        ASSERT_TRUE(p.run.Tap(dialog + "sure_button"));
        p.run.Harness().Seconds(0.6);
        if (round == 0) {
            EXPECT_EQ(Shells(), 10);
            // The fish arrives through a rewards popup of its own, and the record holds it once
            // that popup has been confirmed.
            ASSERT_EQ(p.SettlePopups(2), 1);
            ASSERT_TRUE(GameData::Get().unique_fishes);
            ASSERT_EQ(GameData::Get().unique_fishes->size(), 1u);
            EXPECT_EQ(GameData::Get().unique_fishes->front().string_fish, "14");
            // A completed purchase closes the store, which is why the second round begins at the
            // hub's button again.
            EXPECT_EQ(Top(), p.run.Hub());
        } else {
            const std::string message = "_Scene_Manager/default/message_scene(Clone)/main_canvas/root/";
            EXPECT_EQ(Text(message + "background/title_label"), "Not enough shells");
            EXPECT_EQ(Text(message + "message_label"), "Win shells in events, then come back.");
            EXPECT_EQ(Shells(), 10);
            ASSERT_TRUE(p.run.Tap(message + "sure_button"));
            p.run.Harness().Seconds(0.6);
            // A refused purchase leaves the store open with its shell counter visible, unlike the
            // completed one above.
            EXPECT_NE(dynamic_cast<ShellStoreScene*>(Top()), nullptr);
            EXPECT_TRUE(Shown(kShellStore + "diamond"));
        }
    }
}

// The spend and the reward have to be saved as one step. If the shells were saved alone, a kill
// before the popup's OK would cost 30 shells and give no fish.
TEST(ShellStoreRun, TheSpendAndTheFishReachStorageTogetherAndADoubleTapAsksOnce) {
    Play p(Player(100, 40));
    ASSERT_TRUE(p.run.Tap(kTitle + "left_layouts/btn_shell_store"));
    p.run.Harness().Seconds(0.8);
    auto* store = dynamic_cast<ShellStoreScene*>(Top());
    ASSERT_NE(store, nullptr);
    const FishConfig fish = ShellStoreHelper::GetShellBuyUnlockFishes().front();
    // Both calls come in the same frame, before the first dialog can cover the button, as a fast
    // double tap might do.
    store->OnClickBuy(fish);
    store->OnClickBuy(fish);
    p.run.Harness().Seconds(0.6);
    int dialogs = 0;
    // The manager's scenes are counted by type, since looking at the top scene alone wouldn't
    // reveal a second dialog beneath it.
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes())
        dialogs += dynamic_cast<MessageFishScene*>(s) != nullptr;
    EXPECT_EQ(dialogs, 1);
    const std::string sure = "_Scene_Manager/default/message_fish_scene(Clone)/main_canvas/root/sure_button";
    ASSERT_TRUE(p.run.Tap(sure));
    // The shells go as soon as the purchase is confirmed, before the rewards popup is answered.
    EXPECT_EQ(Shells(), 10);
    // From here the new process knows only what was stored: 10 shells and a fish still to be
    // handed over, which its popup offers again.
    p.Again(true);  // killed before the rewards popup's OK
    ASSERT_TRUE(p.Hub());
    EXPECT_EQ(Shells(), 10);
    EXPECT_EQ(p.SettlePopups(), 1) << "the fish is offered again";
    ASSERT_TRUE(GameData::Get().unique_fishes);
    EXPECT_EQ(GameData::Get().unique_fishes->front().string_fish, "14");
    EXPECT_EQ(Shells(), 10);
}

// Runs the whole introduction in order: no button without shells, the reward popup, the flight to
// the button, the tutorial over it, the store and finally its help. Each stage is waited for with
// a limit, because the next one starts when the one before it ends.
TEST(ShellStoreRun, FirstShellsFlyToTheButtonThenItsTutorialOpensTheStoreAndItsHelp) {
    Play p(Player(100, -1, false));
    const std::string button = kTitle + "left_layouts/btn_shell_store";
    EXPECT_FALSE(Shown(button));
    ASSERT_NE(MyDirtyHelper::CollectBoosters({{"booster_shell", 5}}, nullptr), nullptr);
    p.run.Harness().Seconds(0.7);
    ASSERT_TRUE(p.run.Tap(kPopup + "main_canvas/root/btn_ok"));
    EXPECT_EQ(Shells(), 5);
    // The flying reward hangs on the canvas and not on its root, so the last "root/" is cut from
    // the hub's path. The tutorial path below cuts one level more, and both rely on how kHub ends.
    const std::string flight =
        kHub.substr(0, kHub.size() - std::string("root/").size()) + "level_reward_shell(Clone)";
    ASSERT_TRUE(p.run.Harness().RunUntil([&] { return Shown(flight); }, 3, "the flight"));
    EXPECT_TRUE(Shown(button));
    EXPECT_EQ(Text(flight), "+5");
    ASSERT_TRUE(p.run.Harness().RunUntil([&] { return !Shown(flight); }, 3, "the flight's end"));
    mx::Node* mask = nullptr;
    // The condition also keeps the node it finds; the tutorial counts as started once its mask
    // exists.
    ASSERT_TRUE(p.run.Harness().RunUntil(
        [&] {
            mask = mx::Scene::Find(kHub.substr(0, kHub.size() - std::string("main_canvas/root/").size()) +
                                   "tutorial_canvas/tutorial_rectangle_mask_ui(Clone)");
            return mask != nullptr;
        },
        3, "the tutorial"));
    // Marked as played as soon as the tutorial appears, not when it is finished.
    EXPECT_TRUE(ShellStoreHelper::Data().play_tutorial);
    p.run.Harness().Seconds(0.6);
    ASSERT_TRUE(p.run.Tap(button));
    ASSERT_TRUE(p.run.Harness().RunUntil([] { return dynamic_cast<ShellStoreScene*>(Top()) != nullptr; }, 2,
                                         "the store"));
    ASSERT_TRUE(p.run.Harness().RunUntil(
        [] { return Shown("_Scene_Manager/default/unique_fish_tutorial_scene(Clone)/main_canvas/root"); }, 3,
        "its help"));

    // A second shell reward flies again but never runs the tutorial again.
    EXPECT_FALSE(ShellStoreHelper::OpenTutorial());
}

// Two ways for the introduction to break off: the button disappears during the tutorial, or the
// hub itself goes during the flight. In both the queue of waiting steps has to move on and not
// hang.
TEST(ShellStoreRun, TheTutorialWaitsFiveSecondsAtMostForTheStoreAndAHubGoneMidFlightFreesTheQueue) {
    Play p(Player(100, 5, false));
    mx::Node* button = mx::Scene::Find(kTitle + "left_layouts/btn_shell_store");
    ASSERT_NE(button, nullptr);
    // This adds the step to the queue, and UpdateStack then starts it. A little over a second
    // later the tutorial has to be running.
    ShellStoreHelper::AppendOpenShellStoreScene();
    MyStackHelper::UpdateStack();
    p.run.Harness().Seconds(1.2);
    ASSERT_TRUE(TutorialHelper::tutorial);
    button->SetActive(false);  // the button goes: the tutorial ends, and no store opens
    p.run.Harness().Frames(2);
    EXPECT_FALSE(TutorialHelper::tutorial);
    // The wait for the store runs in real time. Half a second is added to the limit so that the
    // log line has been written when it is checked.
    p.run.Harness().RealSeconds(ShellStoreHelper::kOpenedWaitSeconds + 0.5);
    EXPECT_TRUE(AppHarness::LogContains("the store did not open within 5 s; no help"));

    // The button comes back for the second half, as the flight needs it as a target.
    button->SetActive(true);
    ShellStoreHelper::AppendBoosterShell(5);
    MyStackHelper::UpdateStack();
    const std::string flight = "_Scene_Manager/default/home_scene(Clone)/main_canvas/level_reward_shell(Clone)";
    ASSERT_TRUE(p.run.Harness().RunUntil([&] { return Shown(flight); }, 3, "the flight"));
    // The flight is the running step, so the one entry still queued is the step after it.
    ASSERT_EQ(MyStackHelper::queued_stacks.size(), 1u) << "the tutorial step waits for the flight";
    // The flight disappears with the hub and can't reach its normal end, yet the queue has to be
    // empty within three frames.
    mx::Destroy(p.run.Hub()->node());  // the hub dies mid-flight
    p.run.Harness().Frames(3);
    EXPECT_TRUE(MyStackHelper::queued_stacks.empty()) << "the flight's end ran the queue on";
}
