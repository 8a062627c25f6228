// The platform services along the player's way, from start-up on the scripted phone
// services: the hub's free-coins video, the interstitial after a win and its pause, the
// rating prompt after the third win, the update offers and the daily reminders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/view/SolitaireBoard.hpp"
#include "engine/Formatter.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "platform/ScriptedAds.hpp"
#include "platform/ScriptedNotifications.hpp"
#include "platform/ScriptedUrls.hpp"
#include "screens/BoosterHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelUpgradeScene.hpp"
#include "screens/MessageScene.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateScene.hpp"
#include "support/GameRun.hpp"
#include "support/UiTap.hpp"

namespace {

using Ads = mx::platform::ScriptedAds;
using mx::platform::AdFormat;

// Node paths start at the scene manager's root; those ending in a slash are prefixes to which a
// child path is appended.
const std::string kHub = "_Scene_Manager/default/home_scene(Clone)/main_canvas/root/";
const std::string kVideo = kHub + "home_pannel/default_layouts/title_layouts/left_layouts/btn_reward_video";
const std::string kCoins = kHub + "home_pannel/default_layouts/title_layouts/booster_coins/label";
const std::string kPlay = kHub + "bottom_pannel/background/play_button";
const std::string kOverlay = "_Scene_Manager/front/waiting_video_scene(Clone)";
const std::string kSkip = kOverlay + "/main_canvas/background_button/skip_button";
const std::string kDialog = "_Scene_Manager/default/rate_scene(Clone)/main_canvas/root/";
const std::string kForm = "_Scene_Manager/default/rate_feedback_scene(Clone)/main_canvas/root/";

// A returning player with that many won deals and 100 coins, who has met the calendar and
// whose battle pass waits for a later round.
std::string Player(int wins) {
    // The doubled braces stand for literal ones, since the result must be JSON. The win count
    // fills three places: Player(2) gives play_number 2 and a play_count of 2 for both type 0 and
    // type 1.
    return mx::Formatter::Format(
        R"({{"play_install_ticks": 638700000000000000, "play_number": {0}, "play_level_tutorial": true,
            "player_level": 1, "tutorial_level_completed_watch_video": true,
            "challenge_tutorial": true, "not_played_battle_pass": true,
            "battle_pass_data": {{"battle_pass_start": true, "limit_ticks": 662065056000000000, "play_level": 1000}},
            "booster_configs": [{{"booster": "booster_coins", "number": 100}}],
            "polymeric_solitaire_results": [{{"type": 0, "play_count": {0}}}, {{"type": 1, "play_count": {0}}}, {{"type": 2}}]}})",
        wins);
}

// gtest builds a new fixture for each test, so no run carries over into the next. Tests steer the
// phone's answers through run.services.
class PlatformFlowTest : public ::testing::Test {
protected:
    // The record is seeded before Start() so that start-up finds it. A failed assertion here
    // leaves just this helper, as gtest's ASSERT macros return from the function they stand in.
    void StartAs(int wins) {
        run.Seed(Player(wins));
        run.Start();
        ASSERT_TRUE(run.RunUntilHub());
        // The update tests look for their dialog right after this helper, so this second has to
        // cover its opening.
        Seconds(1);
    }
    void Seconds(double s) { run.Harness().Seconds(s); }
    // A node that doesn't exist counts as not shown, just like one hidden by itself or by a
    // parent. The answer is therefore the same whether a closed screen is destroyed or switched
    // off.
    static bool Shown(const std::string& path) {
        const mx::Node* n = mx::Scene::Find(path);
        return n && n->ActiveInHierarchy();
    }
    static std::string TextOf(const std::string& path) {
        const mx::Node* n = mx::Scene::Find(path);
        const auto* l = n ? n->GetComponentInChildren<mx::Label>() : nullptr;
        return l ? l->GetText() : "<none>";
    }
    static int Coins() { return BoosterHelper::GetBoosterNumber(BoosterHelper::kCoins); }
    // A player who rated the game already: no star dialog comes in the way.
    static void Rated() {
        // The two tests that call this do so before the start. The star test, which needs the
        // dialog, skips it and finds this key still empty after four stars.
        mx::PreferenceStore::Current()->SetString(MyRateHelper::kVersionKey, "1.0");
        mx::PreferenceStore::Current()->Save();
    }
    // Frames until the star dialog shows, closing a level-up screen on the way.
    bool UntilStarDialog(double bound_seconds) {
        // The bound counts game time in quarter seconds: 20 allows at most 80 steps.
        for (double t = 0; t < bound_seconds; t += 0.25) {
            Seconds(0.25);
            // The level-up screen is looked for first, and the star dialog is checked in a step
            // that finds no level-up screen on top.
            if (auto* level_up = dynamic_cast<LevelUpgradeScene*>(MySceneManager::GetDefault()->GetTopScene())) {
                mx::Node* close = level_up->node()->Find(LevelUpgradeScene::kClosePath);
                mx::Vec2 at;
                // While the screen has no raycaster or its close button no place on screen,
                // nothing is tapped and the next step tries again.
                if (close && level_up->GetGraphicRaycaster() && NodeScreenCenter(close, at))
                    TapAt(run.Harness(), at);
                continue;
            }
            if (Shown(kDialog + "title")) return true;
        }
        // This records the failure with its bound; the false result then lets the caller's
        // ASSERT_TRUE end the test.
        ADD_FAILURE() << "no star dialog within " << bound_seconds << " s";
        return false;
    }
    std::vector<std::string> KeptRows() {
        // A file that doesn't exist yet yields no rows, because the first getline fails at once.
        std::ifstream in(run.Harness().DataDir() / MyRateHelper::kRowsFile);
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        return rows;
    }

    GameRun run;
};

}  // namespace

TEST_F(PlatformFlowTest, TheHubsVideoPaysTwentyFiveCoinsOnceAndAFailedOneKeepsTheOffer) {
    Rated();
    // The ads service answers after the start-up stopped waiting for it.
    run.services.ads->start_seconds = 12;
    // The show is scripted to earn its reward from the beginning; the failing load alone holds it
    // back. Changing just the load answer further down is then enough for a paid video.
    run.services.ads->Script(AdFormat::Rewarded) = {Ads::LoadAnswer::Fails, 0.2, Ads::ShowAnswer::Earned, 1};
    // These are the steps of StartAs() without its extra second, so the next check sees the hub as
    // soon as it is reached.
    run.Seed(Player(2));
    run.Start();
    ASSERT_TRUE(run.RunUntilHub());
    EXPECT_FALSE(Shown(kVideo)) << "no video can be offered yet";
    // The wait may last 17.5 s, comfortably more than the 12 s the ads service takes to start.
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kVideo); }, 12.5 + 5, "the video button"));

    // Loads that keep failing: the overlay retries until Skip, which reports no reward.
    ASSERT_TRUE(run.Tap(kVideo));
    // The two waits bracket Skip's arrival: still hidden after 4.8 s, shown by 5.2 s.
    Seconds(4.8);
    EXPECT_TRUE(Shown(kOverlay));
    EXPECT_FALSE(Shown(kSkip));
    Seconds(0.4);
    ASSERT_TRUE(Shown(kSkip));
    ASSERT_TRUE(run.Tap(kSkip));
    Seconds(1);
    EXPECT_FALSE(Shown(kOverlay));
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(Shown(kVideo)) << "the offer stays for another try";

    // The rest of the script stays as set above, so the same offer now loads and pays.
    run.services.ads->Script(AdFormat::Rewarded).load = Ads::LoadAnswer::Loaded;
    ASSERT_TRUE(run.Tap(kVideo));
    Seconds(4);
    // 100 coins plus 25 make 125, first in the record and then on the hub's label.
    EXPECT_EQ(Coins(), 125);
    EXPECT_EQ(TextOf(kCoins), "125");
    EXPECT_FALSE(Shown(kVideo));
    // Starting from 0 makes a missing coins line fail the comparison below, just as a stale number
    // would.
    int stored = 0;
    for (const auto& line : run.StoredRecord().booster_configs)
        if (line.booster == BoosterHelper::kCoins) stored = line.number;
    EXPECT_EQ(stored, 125) << "saved at once";
}

TEST_F(PlatformFlowTest, AWinShowsTheInterstitialBeforeTheWinScreenAndTheNextWinWithinItsPauseNone) {
    Rated();
    StartAs(5);
    run.services.ads->shows.clear();  // the start-up's app-open ad
    run.services.ads->Script(AdFormat::Interstitial) = {Ads::LoadAnswer::Loaded, 0.5, Ads::ShowAnswer::NotEarned, 3};
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.RunUntilPlay());
    // The win can't be forced until the board accepts play.
    ASSERT_TRUE(run.Harness().RunUntil([&] { return run.Board()->Available(); }, 40, "a playable deal"));
    run.Board()->DebugLevelCompleted();
    ASSERT_TRUE(run.Harness().RunUntil([] { return Shown(kOverlay); }, 10, "the overlay"));
    // The overlay comes first: no win screen may exist while it is up.
    EXPECT_EQ(run.Win(), nullptr);
    ASSERT_TRUE(run.Harness().RunUntil([&] { return !run.services.ads->shows.empty(); }, 3, "the ad"));
    ASSERT_TRUE(run.RunUntilWin());
    EXPECT_FALSE(Shown(kOverlay));
    // Comparing the whole list proves both the format and that there was exactly one show.
    EXPECT_EQ(run.services.ads->shows, std::vector<AdFormat>{AdFormat::Interstitial});

    ASSERT_TRUE(run.Collect());
    ASSERT_TRUE(run.SettleOnHub());
    ASSERT_TRUE(run.Tap(kPlay));
    // This win follows shortly after the first, so the list of shows must keep its single entry.
    ASSERT_TRUE(run.WinDeal());
    EXPECT_EQ(run.services.ads->shows.size(), 1u) << "within 60 s of the last one: no ad";
}

TEST_F(PlatformFlowTest, TheThirdWinAsksForStarsAndFourStarsSendTheFeedback) {
    // Two wins are on record, so the deal won below is the third.
    StartAs(2);
    EXPECT_FALSE(Shown(kDialog + "title"));
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    ASSERT_TRUE(UntilStarDialog(20));
    auto* rate_button = mx::Scene::Find(kDialog + "rate_button")->GetComponent<mx::Button>();
    // The button stays disabled until a star is picked. The pointer is kept to check the same
    // button again after the tap.
    EXPECT_FALSE(rate_button->interactable);
    // The prompt is counted when it appears, before the player has answered.
    EXPECT_EQ(mx::PreferenceStore::Current()->GetInt(MyRateHelper::kNumberKey), 1);
    Seconds(6);
    ASSERT_TRUE(run.Tap(kDialog + "play_lights/4"));
    EXPECT_TRUE(rate_button->interactable);
    ASSERT_TRUE(run.Tap(kDialog + "rate_button"));
    Seconds(1);
    // The tap gives the field the focus, without which the typed text would have no target.
    ASSERT_TRUE(run.Tap(kForm + "InputField"));
    run.Harness().Input().TypeText("Bigger cards, please");
    Seconds(0.2);
    ASSERT_TRUE(run.Tap(kForm + "submit_button"));
    Seconds(1);
    ASSERT_EQ(KeptRows().size(), 1u);
    // The row is searched for this part alone, so its other members are free to vary. The star
    // tapped as "play_lights/4" must arrive as 4, and Options is empty as none was chosen.
    EXPECT_NE(KeptRows()[0].find(R"("Star":4,"Options":"","Custom":"Bigger cards, please")"), std::string::npos);
    EXPECT_FALSE(Shown(kForm + "InputField"));
    EXPECT_TRUE(mx::PreferenceStore::Current()->GetString(MyRateHelper::kVersionKey).empty());
}

TEST_F(PlatformFlowTest, AnOlderBuildIsOfferedTheUpdateAtStartUpButNotAfterADeal) {
    // The version has to be in place before the start, since the offer is made during start-up.
    AssetbundleHelper::SetApplicationVersion("0.9.5");
    // With one win on record the deal below makes two, one short of the star dialog, so nothing
    // else opens over the hub.
    StartAs(1);
    auto* dialog = dynamic_cast<MessageScene*>(MySceneManager::GetDefault()->GetTopScene());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->node()->name, "application_version_scene(Clone)");
    EXPECT_EQ(TextOf("_Scene_Manager/default/application_version_scene(Clone)/main_canvas/root/sure_button"),
              "Update");
    ASSERT_TRUE(run.Tap("_Scene_Manager/default/application_version_scene(Clone)/main_canvas/root/"
                        "title_background/close_button"));
    Seconds(1);
    EXPECT_EQ(MySceneManager::GetDefault()->GetTopScene(), run.Hub());
    ASSERT_TRUE(run.Tap(kPlay));
    ASSERT_TRUE(run.WinDeal());
    ASSERT_TRUE(run.Collect());
    ASSERT_TRUE(run.SettleOnHub());
    // Two more seconds give an offer time to appear before its absence is checked.
    Seconds(2);
    EXPECT_EQ(mx::Scene::Find("_Scene_Manager/default/application_version_scene(Clone)"), nullptr);
}

TEST_F(PlatformFlowTest, ABuildBelowTheMinimumGetsTheForcedDialogThatUpdateLeavesUp) {
    // This version is forced to update while 0.9.5 in the test above may decline, so the minimum
    // lies above 0.8 and not above 0.9.5.
    AssetbundleHelper::SetApplicationVersion("0.8");
    StartAs(1);
    const std::string forced = "_Scene_Manager/default/application_version_force_scene(Clone)/main_canvas/root/";
    ASSERT_TRUE(Shown(forced + "sure_button"));
    ASSERT_TRUE(run.Tap(forced + "sure_button"));
    // Neither the update button nor the back key may close the forced dialog.
    run.Back();
    Seconds(1);
    EXPECT_TRUE(Shown(forced + "sure_button"));
    // One tap opens one page; the back key adds none.
    EXPECT_EQ(run.services.urls->Opened().size(), 1u);
}

TEST_F(PlatformFlowTest, StartUpLeavesSixRemindersAndAReturnRebuildsThem) {
    StartAs(1);
    ASSERT_EQ(run.services.notifications->Scheduled().size(), 6u);
    EXPECT_EQ(run.services.notifications->Scheduled()[0].title, "Your fish miss you!");
    // The first reminder now counts as displayed by the phone, which leaves something for the
    // return to clear.
    run.services.notifications->MarkShown(0);
    run.Harness().Pause(true);
    run.Harness().Pause(false);
    Seconds(1);
    // The schedule is full again with six, and the displayed reminder is gone from the shown list.
    EXPECT_EQ(run.services.notifications->Scheduled().size(), 6u);
    EXPECT_TRUE(run.services.notifications->Shown().empty());
}
