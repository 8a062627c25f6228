/*
 * Drives the ad helpers against scripted ad services and checks what a caller sees: how often a
 * callback fires, with what value, and when. A test sets the script and the stored settings,
 * starts the ads through StartAds, calls MyAdHelper or the GoogleAdHelper facade, then moves the
 * harness clock and reads callbacks, log lines and scene nodes. The script, the facade and the
 * clock are shared state, so a script belongs after NewDevice, which replaces the services. Many
 * cases run on past a time limit after the result has come, so that a second callback from a late
 * timer would be caught.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Label.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UIEffectHelper.hpp"
#include "services/GoogleAdHelper.hpp"
#include "services/WaitingVideoScene.hpp"
#include "support/UiTap.hpp"

using mx::platform::AdFormat;
using mx::platform::ScriptedAds;

namespace {

// The flag turns true after the inner routine has run to its end, not when it is started. It is
// written through the pointer, so the bool has to outlive the routine.
mx::Routine RunThen(mx::Routine inner, bool* done) {
    co_await inner;
    *done = true;
}

}  // namespace

// Adds to ServicesTest a host node for routines and shortcuts to start the ads, swap the device
// and look up overlay nodes. Tests that don't call NewDevice run on the device and services the
// base fixture set up.
class AdHelpersTest : public ServicesTest {
protected:
    static constexpr const char* kOverlay = "_Scene_Manager/front/waiting_video_scene(Clone)";
    // The button lies below the overlay in the tree. Looking it up by its full path ties these
    // tests to the node names in the shipped template.
    static constexpr const char* kSkip =
        "_Scene_Manager/front/waiting_video_scene(Clone)/main_canvas/background_button/skip_button";

    void SetUp() override {
        ServicesTest::SetUp();
        // The overlay's template and the texts come with the shipped bundles.
        LoadShippedContent();
        // Routines need a component to run on. The tests use this one for the start of the ads and
        // for the start-up ad wait.
        host = mx::Node::Create("host")->AddComponent<DelayBehaviour>();
    }
    // A node that is missing and a node that is inactive both give false, so
    // EXPECT_FALSE(Shown(...)) holds whether the overlay was destroyed or just hidden.
    static bool Shown(const char* path) {
        const mx::Node* n = mx::Scene::Find(path);
        return n && n->ActiveInHierarchy();
    }
    // Runs the ads start to its end; false when it did not end within `bound` seconds.
    bool StartAds(double bound = 1) {
        bool done = false;
        // The start is a routine, so it advances only while RunUntil moves the clock. A test that
        // expects a slow start passes a larger bound than the default of 1 s.
        host->StartRoutine(RunThen(MyAdHelper::StartInitialized(), &done));
        return harness->RunUntil([&] { return done; }, bound, "the ads start");
    }
    // A fresh facade and scripted services, on a device with that much memory.
    void NewDevice(int memory_mb) {
        // The old facade goes first and gets a frame to wind down before the services are
        // replaced. Scripts set earlier are gone after this call, so tests write them again on the
        // new `services`. Settings made with Default before it still count, which the start-up ad
        // tests rely on.
        GoogleAdHelper::Dispose();
        harness->Frames(1);
        services = mx::platform::Services::UseScripted();
        mx::platform::DeviceProfile::Set({memory_mb, "Test Phone", 1080, 1920, 0});
    }
    // Looks the facade up on each use instead of keeping a reference, because NewDevice disposes
    // of the one before.
    GoogleAdHelper& Ads() { return *GoogleAdHelper::Get(); }

    DelayBehaviour* host = nullptr;
};

// Both limits are tested on their two sides: mediation is off at 1124 MB and on at 1125, the
// app-open format is off at 3072 MB and on at 3073.
TEST_F(AdHelpersTest, DeviceMemoryDecidesMediationAndTheAppOpenFormat) {
    const struct {
        int memory;
        bool mediation, app_open;
    } cases[] = {{1124, false, false}, {1125, true, false}, {3072, true, false}, {3073, true, true}};
    for (const auto& c : cases) {
        NewDevice(c.memory);
        ASSERT_TRUE(StartAds()) << c.memory;
        EXPECT_EQ(services.ads->mediation_enabled, c.mediation) << c.memory;
        // This is asked before any request, so it tells whether the device has the format at all.
        // IsAppOpenAdCanShowAd further down tells whether an ad has been loaded.
        EXPECT_EQ(Ads().IsAppOpenAdReady(), c.app_open) << c.memory;
        EXPECT_FLOAT_EQ(services.ads->app_volume, 0.5f);
        bool answered = false;
        // On a device without the format the callback is not called with false, it is not called
        // at all. Code that waits for this answer therefore needs its own way out.
        Ads().RequestAppOpenAd([&](bool) { answered = true; });
        harness->Frames(3);
        EXPECT_EQ(answered, c.app_open) << c.memory;
        EXPECT_EQ(Ads().IsAppOpenAdCanShowAd(), c.app_open) << c.memory;
    }
}

// An error from the consent step does not stop the start: it ends within the usual second and the
// video is reported ready. A service that stays silent also lets the start end, but at the time
// limit and with no video ready.
TEST_F(AdHelpersTest, StartEndsOnAConsentErrorAndGivesUpOnServicesThatNeverAnswer) {
    services.ads->consent_answer = ScriptedAds::ConsentAnswer::Error;
    ASSERT_TRUE(StartAds());
    EXPECT_TRUE(Ads().initializeWithGDPR);
    EXPECT_FALSE(services.ads->under_age_tag);
    // Ready even though no video could ever load: the video is loaded when asked for.
    services.ads->Script(AdFormat::Rewarded).load = ScriptedAds::LoadAnswer::Fails;
    EXPECT_TRUE(Ads().IsVideoAdReady());

    NewDevice(4096);
    services.ads->start_answer = ScriptedAds::StartAnswer::NeverAnswers;
    const double t0 = mx::Time::RealtimeSinceStartup();
    // One second more than the limit, so the start has to end by its own bound and not by the one
    // of the test.
    ASSERT_TRUE(StartAds(GoogleAdHelper::kStartLimitSeconds + 1));
    EXPECT_GE(mx::Time::RealtimeSinceStartup() - t0, GoogleAdHelper::kStartLimitSeconds);
    EXPECT_FALSE(Ads().IsVideoAdReady());
    EXPECT_TRUE(AppHarness::LogContains("did not answer"));
}

// Covers the three outcomes: service not started, video watched, and video closed early. The
// results are kept in a list and not in a bool, so a second callback would show.
TEST_F(AdHelpersTest, RewardedVideoCallsBackOnceWithWhetherItWasWatched) {
    std::vector<bool> results;
    auto record = [&](bool earned) { results.push_back(earned); };

    MyAdHelper::ShowRewardVideoWithLoading(record);  // service not started
    // No frame has run since the call, so the refusal reaches the callback before
    // ShowRewardVideoWithLoading returns. The player is told by a toast instead of the overlay.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(Shown(kOverlay));
    const mx::Node* toast = UIEffectHelper::Get(UIEffectHelper::kTopOrder)->node();
    ASSERT_NE(toast, nullptr);
    auto* text = toast->GetComponentInChildren<mx::Label>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "No video is ready yet. Try again later.");

    ASSERT_TRUE(StartAds());
    GameData::Get().purchasing_remove_ads = true;  // never holds videos back
    for (auto [show, earned] : {std::pair{ScriptedAds::ShowAnswer::Earned, true},
                                std::pair{ScriptedAds::ShowAnswer::NotEarned, false}}) {
        results.clear();
        // The fields are the load answer, the seconds it takes, the show answer and the seconds
        // until the close. Here the load ends at 0.5 s and the show about 2 s later, so the report
        // comes near 2.5 s, inside the 4 s allowed below.
        services.ads->Script(AdFormat::Rewarded) = {ScriptedAds::LoadAnswer::Loaded, 0.5, show, 2};
        MyAdHelper::ShowRewardVideoWithLoading(record);
        harness->Frames(1);
        EXPECT_TRUE(Shown(kOverlay));
        ASSERT_TRUE(harness->RunUntil([&] { return !results.empty(); }, 4));
        // Runs past the load limit: if the timer of the finished load were still alive, it would
        // add a second result here.
        harness->RealSeconds(MyAdHelper::kLoadLimitSeconds + 1);
        EXPECT_EQ(results, std::vector<bool>{earned});
        EXPECT_FALSE(Shown(kOverlay));
    }
}

// With a failing script the overlay goes on asking for a video, and the player's way out is the
// skip button, which appears after the configured delay.
TEST_F(AdHelpersTest, TheVideoOverlayRetriesFailedLoadsUntilSkip) {
    ASSERT_TRUE(StartAds());
    Default("video_skip_waiting_seconds", "5");
    services.ads->Script(AdFormat::Rewarded) = {ScriptedAds::LoadAnswer::Fails, 0.2, ScriptedAds::ShowAnswer::Earned, 0};
    std::vector<bool> results;
    MyAdHelper::ShowRewardVideoWithLoading([&](bool earned) { results.push_back(earned); });
    // Just short of the 5 s skip delay. The 0.2 s further down takes the clock to 5.1 s, just past
    // it.
    harness->Seconds(4.9);
    EXPECT_TRUE(Shown(kOverlay));
    EXPECT_FALSE(Shown(kSkip));
    // A try every 0.2 s load and 0.5 s pause.
    EXPECT_GE(services.ads->LoadCount(AdFormat::Rewarded), 6u);
    harness->Seconds(0.2);
    ASSERT_TRUE(Shown(kSkip));
    EXPECT_EQ(mx::Scene::Find(std::string(kSkip) + "/label")->GetComponent<mx::Label>()->GetText(), "Skip");

    // A skip while a load is in flight: false once, and the late answer changes nothing.
    services.ads->Script(AdFormat::Rewarded).load = ScriptedAds::LoadAnswer::Loaded;
    ASSERT_TRUE(TapNode(*harness, kSkip));
    harness->Frames(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    // Taken after the skip was handled. The 3 s that follow would hold about four more rounds of
    // 0.7 s, so an equal count proves that the retry loop has ended.
    const std::size_t loads = services.ads->LoadCount(AdFormat::Rewarded);
    harness->Seconds(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(services.ads->LoadCount(AdFormat::Rewarded), loads);
    EXPECT_TRUE(services.ads->shows.empty());
    EXPECT_FALSE(Shown(kOverlay));
    EXPECT_FALSE(GoogleAdHelper::Get()->admobRewardedAd->CanShowAd()) << "the video goes with the skip";
}

// Walks one overlay through its limits in turn: the skip delay, the load, a second request while
// it runs, and its early destruction.
TEST_F(AdHelpersTest, EveryOverlayWaitHasABoundWithItsLine) {
    ASSERT_TRUE(StartAds());
    // A skip delay past 10 s waits 10 s.
    Default("video_skip_waiting_seconds", "50");
    services.ads->Script(AdFormat::Rewarded).load = ScriptedAds::LoadAnswer::NeverAnswers;
    std::vector<bool> results;
    MyAdHelper::ShowRewardVideoWithLoading([&](bool earned) { results.push_back(earned); });
    // The line is there before any frame has run, so the setting is read and cut to 10 s as the
    // overlay is opened.
    EXPECT_TRUE(AppHarness::LogContains("\"video_skip_waiting_seconds\" is 50 s; the skip button waits 10 s"));
    harness->Seconds(9.9);
    EXPECT_FALSE(Shown(kSkip));
    harness->Seconds(0.2);
    EXPECT_TRUE(Shown(kSkip));
    // A load that never answers counts as failed after 10 s: the loop asks again.
    harness->RealSeconds(1);
    EXPECT_TRUE(AppHarness::LogContains("a rewarded video did not load within 10 s"));
    EXPECT_GE(services.ads->LoadCount(AdFormat::Rewarded), 2u);
    // Another ask while this one runs is answered at once.
    bool second = true;
    MyAdHelper::ShowRewardVideoWithLoading([&](bool earned) { second = earned; });
    EXPECT_FALSE(second);
    EXPECT_TRUE(AppHarness::LogContains("an ad overlay is already running"));
    // The overlay destroyed early (a front navigation): reported once, as not shown.
    MySceneManager::GetFront()->Clear({});
    harness->Frames(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(AppHarness::LogContains("the ad overlay went before its ad"));
    // Longer than the 10 s load limit, so the load that was pending when the overlay went has run
    // out too, and it must not report again.
    harness->RealSeconds(11);
    EXPECT_EQ(results, std::vector<bool>{false});
    // Were this flag left set, later requests would be refused as already running.
    EXPECT_FALSE(WaitingVideoScene::Busy());
}

// If the service never tells of the close, the caller still gets an answer, false, and the next
// video can run.
TEST_F(AdHelpersTest, AVideoThatNeverClosesIsReportedAfter120SecondsInTheForeground) {
    ASSERT_TRUE(StartAds());
    services.ads->Script(AdFormat::Rewarded) = {ScriptedAds::LoadAnswer::Loaded, 0, ScriptedAds::ShowAnswer::NeverCloses, 0};
    std::vector<bool> results;
    MyAdHelper::ShowRewardVideoWithLoading([&](bool earned) { results.push_back(earned); });
    harness->Seconds(1);
    ASSERT_EQ(services.ads->shows, std::vector<AdFormat>{AdFormat::Rewarded});
    EXPECT_FALSE(Shown(kOverlay)) << "the overlay goes once the video shows";
    // The run lasts until its report, not until the overlay goes, so another request would be
    // refused during the video.
    EXPECT_TRUE(WaitingVideoScene::Busy());
    // Time in the background does not count.
    harness->Minimise();
    // Far more than the 120 s limit. If background time counted, the report would already have
    // come when the app is restored.
    harness->AdvanceRealtime(500);
    harness->Restore();
    // About 101 s in the foreground so far, with the second from before the pause. The next 20 s
    // bring it to 121 and so past the limit.
    harness->Seconds(100);
    EXPECT_TRUE(results.empty());
    harness->Seconds(20);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(AppHarness::LogContains("was not closed within 120 s"));
    // The facade lets go of the stuck video, so a later request does not meet it again.
    EXPECT_FALSE(GoogleAdHelper::Get()->admobRewardedAd->rewardBasedVideo);
    EXPECT_FALSE(WaitingVideoScene::Busy());
}

// The result comes a short moment after the close, and input is held for that gap, so that a tap
// cannot act on the screen before the reward is known.
TEST_F(AdHelpersTest, TheRewardedCloseHoldsInputUntilItsReport) {
    ASSERT_TRUE(StartAds());
    services.ads->Script(AdFormat::Rewarded) = {ScriptedAds::LoadAnswer::Loaded, 0, ScriptedAds::ShowAnswer::Earned, 1};
    std::vector<bool> results;
    MyAdHelper::ShowRewardVideoWithLoading([&](bool earned) { results.push_back(earned); });
    ASSERT_TRUE(harness->RunUntil([&] { return !services.ads->shows.empty(); }, 3, "the show"));
    // The scripted show lasts 1 s. At 0.9 s the video is still up and input must not be held yet.
    harness->RealSeconds(0.9);
    ASSERT_FALSE(EscapeInputHelper::IsBusying());
    ASSERT_TRUE(harness->RunUntil([&] { return EscapeInputHelper::IsBusying(); }, 0.5, "the close"));
    EXPECT_TRUE(results.empty());
    // The report is expected between 0.1 s and 0.25 s after the close was seen: still held at the
    // first check, reported and released at the second.
    harness->Seconds(0.1);
    EXPECT_TRUE(EscapeInputHelper::IsBusying());
    harness->Seconds(0.15);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(EscapeInputHelper::IsBusying());
}

// The load fails after 0.5 s, yet the overlay stays until 2 s before the caller goes on, so it
// does not just flash up.
TEST_F(AdHelpersTest, AFailedInterstitialKeepsTheOverlayTwoSecondsUnderTheSafeArea) {
    // The profile is set before the ads start and without NewDevice, so the services from SetUp
    // stay in use.
    mx::platform::DeviceProfile::Set({4096, "Test Phone", 540, 960, 50});  // a 50 px notch on this window
    ASSERT_TRUE(StartAds());
    services.ads->Script(AdFormat::Interstitial) = {ScriptedAds::LoadAnswer::Fails, 0.5, ScriptedAds::ShowAnswer::Earned, 0};
    Default("interstitialAdWithLoading", "1");
    int calls = 0;
    MyAdHelper::ShowInterstitialAdWithLoading([&] { ++calls; });
    harness->Frames(1);
    mx::Node* skip = mx::Scene::Find(kSkip);
    ASSERT_NE(skip, nullptr);
    // The 100 taken off is twice the 50 px notch, so a notch moves the button by two units a pixel
    // on this window.
    EXPECT_FLOAT_EQ(skip->position.y, 755 - 100);
    // Together with the first frame this is a little over 1.9 s, before the overlay may go. The
    // 0.2 s below crosses the 2 s mark.
    harness->RealSeconds(1.9);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Shown(kOverlay));
    EXPECT_FALSE(Shown(kSkip)) << "a load answer ends the skip timer";
    harness->RealSeconds(0.2);
    EXPECT_EQ(calls, 1);
    harness->Frames(2);
    EXPECT_FALSE(Shown(kOverlay));
    // The time limit of the load passes as well, and the count must stay at 1.
    harness->RealSeconds(MyAdHelper::kLoadLimitSeconds);
    EXPECT_EQ(calls, 1);
}

// The retry belongs to the view and not to the request: hiding the banner does not end it, and no
// second view is made.
TEST_F(AdHelpersTest, ABannerThatFailsIsTriedAgainEvery30Seconds) {
    ASSERT_TRUE(StartAds());
    services.ads->Script(AdFormat::Banner).load = ScriptedAds::LoadAnswer::Fails;
    SetWins(5);
    MyAdHelper::ShowBanner();
    harness->Frames(2);
    EXPECT_EQ(services.ads->banner_units.size(), 1u);
    // This handle is kept to the end, so the later checks look at the very view that failed first.
    auto banner = services.ads->LastBanner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->Loaded());
    MyAdHelper::DestroyBanner();  // hidden, the view stays and keeps trying
    services.ads->Script(AdFormat::Banner).load = ScriptedAds::LoadAnswer::Fails;
    harness->Seconds(29);
    EXPECT_FALSE(banner->Loaded());
    // Now 60 s in total, so a retry has fallen due and failed again. That is why the banner is
    // still not loaded and the log line is there.
    harness->Seconds(31);
    EXPECT_TRUE(AppHarness::LogContains("the banner did not load; it is tried again in 30 s"));
    services.ads->Script(AdFormat::Banner).load = ScriptedAds::LoadAnswer::Loaded;
    // A little over one 30 s interval, so at least one retry falls after the script was changed to
    // succeed, wherever in the interval the change came.
    harness->Seconds(31);
    EXPECT_TRUE(banner->Loaded());
    EXPECT_EQ(services.ads->banner_units.size(), 1u) << "the same view, loaded again";
}

// Time the player spends on the consent form is not held against the service. The first half has a
// slow player and a good service, the second a form followed by silence.
TEST_F(AdHelpersTest, TheStartBoundWaitsWhileTheConsentFormIsUp) {
    services.ads->consent_answer = ScriptedAds::ConsentAnswer::FormShown;
    services.ads->consent_form_seconds = 25;
    const double t0 = mx::Time::RealtimeSinceStartup();
    ASSERT_TRUE(StartAds(30));
    EXPECT_GE(mx::Time::RealtimeSinceStartup() - t0, 25);
    EXPECT_FALSE(AppHarness::LogContains("did not answer"));
    EXPECT_TRUE(Ads().IsVideoAdReady());

    // A service that never answers: the bound runs only before and after the form.
    NewDevice(4096);
    services.ads->start_answer = ScriptedAds::StartAnswer::NeverAnswers;
    services.ads->consent_answer = ScriptedAds::ConsentAnswer::FormShown;
    services.ads->consent_form_seconds = 6;
    const double t1 = mx::Time::RealtimeSinceStartup();
    // The start needs kStartLimitSeconds plus the 6 s of the form, and that sum has to stay below
    // 20 for this bound to be enough.
    ASSERT_TRUE(StartAds(20));
    // The 0.2 s taken off allows for the steps in which the form's time is measured. The log line
    // below must stem from this second start, as it was checked to be absent after the first.
    EXPECT_GE(mx::Time::RealtimeSinceStartup() - t1, GoogleAdHelper::kStartLimitSeconds + 6 - 0.2);
    EXPECT_TRUE(AppHarness::LogContains("did not answer"));
}

// Goes through the reasons not to show an interstitial, too few wins, ads removed by purchase and
// the pause after the last show. In these cases the callback comes before the call returns and no
// load is asked for.
TEST_F(AdHelpersTest, InterstitialRulesAndPause) {
    ASSERT_TRUE(StartAds());
    Default("interstitialAdWithWinNumber", "2");
    Default("interstitialAdIntervals", "60");
    int calls = 0;
    auto count = [&] { ++calls; };

    SetWins(1);
    MyAdHelper::ShowInterstitialAdWithLoading(count);
    EXPECT_EQ(calls, 1);  // below the threshold: at once
    EXPECT_EQ(services.ads->LoadCount(AdFormat::Interstitial), 0u);

    SetWins(2);
    GameData::Get().purchasing_remove_ads = true;
    MyAdHelper::ShowInterstitialAdWithLoading(count);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(services.ads->LoadCount(AdFormat::Interstitial), 0u);
    // Ads are still removed at this point, so this takes the path that answers at once, where an
    // unchecked callback would be called straight away.
    MyAdHelper::ShowInterstitialAdWithLoading(nullptr);  // no callback is fine

    GameData::Get().purchasing_remove_ads = false;
    services.ads->Script(AdFormat::Interstitial).show = ScriptedAds::ShowAnswer::NeverCloses;
    MyAdHelper::ShowInterstitialAdWithLoading(count);
    // Still 2 as the call returns: this time an ad has to load first, so the answer comes in a
    // later frame.
    EXPECT_EQ(calls, 2);
    // A close that never comes still completes 1 s after the show began.
    ASSERT_TRUE(harness->RunUntil([&] { return calls == 3; }, 2));
    EXPECT_EQ(services.ads->shows, std::vector<AdFormat>{AdFormat::Interstitial});

    // Within the pause: at once, nothing loaded.
    harness->Seconds(30);
    MyAdHelper::ShowInterstitialAdWithLoading(count);
    EXPECT_EQ(calls, 4);
    // The one load is that of the ad already shown.
    EXPECT_EQ(services.ads->LoadCount(AdFormat::Interstitial), 1u);
    // Makes 61 s since the show, just over the 60 s interval.
    harness->Seconds(31);
    EXPECT_TRUE(Ads().IsInterstitialReady());
    harness->RealSeconds(MyAdHelper::kLoadLimitSeconds + 1);
    EXPECT_EQ(calls, 4);  // the earlier call was not called again
}

// Once made, the banner view is hidden and shown again instead of being loaded anew, which the
// count of one banner unit at the end of the first half proves.
TEST_F(AdHelpersTest, BannerNeedsTheWinsAndComesBackWithoutANewLoad) {
    ASSERT_TRUE(StartAds());
    Default("bannerAdWithWinNumber", "3");
    SetWins(2);
    MyAdHelper::ShowBanner();
    EXPECT_FALSE(MyAdHelper::IsBannerReady());
    SetWins(3);
    MyAdHelper::ShowBanner();
    harness->Frames(2);
    ASSERT_TRUE(MyAdHelper::IsBannerReady());
    EXPECT_GT(Ads().GetHeightInPixels(), 0);
    auto banner = services.ads->LastBanner();
    MyAdHelper::DestroyBanner();
    EXPECT_FALSE(banner->Visible());
    MyAdHelper::ShowBanner();
    EXPECT_TRUE(banner->Visible());
    EXPECT_EQ(services.ads->banner_units.size(), 1u);

    GameData::Get().purchasing_remove_ads = true;
    // Readiness turns false with the purchase itself, while the view is still on screen until
    // DestroyBanner hides it. DestroyBanner must therefore not depend on this answer.
    EXPECT_FALSE(MyAdHelper::IsBannerReady());
    MyAdHelper::DestroyBanner();  // still hides the banner that was up at the purchase
    EXPECT_FALSE(banner->Visible());
    MyAdHelper::ShowBanner();
    EXPECT_FALSE(banner->Visible());
}

// An ad that takes exactly as long as the limit comes too late: with a load of 3 s, a limit of 3
// shows nothing and 3.5 shows the ad.
TEST_F(AdHelpersTest, AppOpenAdOnReturnMustLoadStrictlyWithinItsTime) {
    ASSERT_TRUE(StartAds());
    Default("openAdWithWinNumber", "3");
    // No interval between app-open ads, so the second case is not held back by the first.
    Default("openAdWithIntervals", "0");
    services.ads->Script(AdFormat::AppOpen).load_seconds = 3;
    SetWins(2);
    MyAdHelper::ShowAppOpenAd();
    EXPECT_EQ(services.ads->LoadCount(AdFormat::AppOpen), 0u);

    SetWins(3);
    const struct {
        const char* limit;
        bool shown;
    } cases[] = {{"3", false}, {"3.5", true}};
    for (const auto& c : cases) {
        Default("openAdWithLoading", c.limit);
        services.ads->shows.clear();
        MyAdHelper::ShowAppOpenAd();
        // Longer than the load and both limits, so the case is decided when the shows are counted.
        // The list was cleared above, so the count is for this case alone.
        harness->RealSeconds(4);
        EXPECT_EQ(services.ads->shows.size(), c.shown ? 1u : 0u) << c.limit;
        harness->RealSeconds(2);  // the show ends and its pause is over
    }
}

// On a first visit the start-up ad is an interstitial with its own unit id. RequestStartFullAd
// begins the load and WaitingShowStartFullAd waits for it and shows it, so they are called in that
// order.
TEST_F(AdHelpersTest, StartUpAdIsTheFirstVisitInterstitialForANewPlayer) {
    Default("interstitialWithFirst", "first-unit");
    Default("firstAdWithLoading", "5");
    NewDevice(2048);  // no app-open format on this device
    ASSERT_TRUE(StartAds());
    MyAdHelper::RequestStartFullAd();
    bool done = false;
    host->StartRoutine(RunThen(MyAdHelper::WaitingShowStartFullAd(), &done));
    // Shorter than the 5 s the setting allows, so the wait has to end through the ad and not
    // through its deadline.
    ASSERT_TRUE(harness->RunUntil([&] { return done; }, 2));
    ASSERT_EQ(services.ads->loads.size(), 1u);
    EXPECT_EQ(services.ads->loads[0].unit_id, "first-unit");
    EXPECT_EQ(services.ads->shows, std::vector<AdFormat>{AdFormat::Interstitial});
}

TEST_F(AdHelpersTest, ReturningPlayerWithoutAppOpenWaitsTheBoundedDeadline) {
    Default("firstAdWithLoading", "50");  // more than the start-up may wait
    NewDevice(2048);
    ASSERT_TRUE(StartAds());
    // This is what makes the player a returning one, so it has to be set before the request
    // chooses the ad.
    GameData::Get().play_number = 4;
    MyAdHelper::RequestStartFullAd();
    const double t0 = mx::Time::RealtimeSinceStartup();
    bool done = false;
    host->StartRoutine(RunThen(MyAdHelper::WaitingShowStartFullAd(), &done));
    ASSERT_TRUE(harness->RunUntil([&] { return done; }, MyAdHelper::kFirstAdLimitSeconds + 1));
    // With nothing to load the wait still runs its length, but it is cut from the configured 50 s
    // to kFirstAdLimitSeconds. The 0.1 s is slack for the frame steps.
    EXPECT_GE(mx::Time::RealtimeSinceStartup() - t0, MyAdHelper::kFirstAdLimitSeconds - 0.1);
    EXPECT_TRUE(services.ads->shows.empty());
    EXPECT_TRUE(services.ads->loads.empty());
}

// The load times make the second request answer at about 1 s, before the first at 2 s. The later
// answer must neither take the other's callback nor leave the facade without an ad.
TEST_F(AdHelpersTest, OverlappingInterstitialRequestsEachAnswerOnceAndAnAdStays) {
    ASSERT_TRUE(StartAds());
    std::vector<bool> first, second;
    services.ads->Script(AdFormat::Interstitial).load_seconds = 2;
    Ads().RequestInterstitialAd([&](bool ok) { first.push_back(ok); });
    services.ads->Script(AdFormat::Interstitial).load_seconds = 1;
    Ads().RequestInterstitialAd([&](bool ok) { second.push_back(ok); });
    harness->RealSeconds(3);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_TRUE(Ads().IsInterstitialCanShowAd());
}

// The caller's next step hangs on this callback, so a silent service may delay it by
// kLoadLimitSeconds but not block it. The two waits check one second before and one second after
// that limit.
TEST_F(AdHelpersTest, InterstitialThatNeverLoadsStillLetsTheCallerGoOn) {
    ASSERT_TRUE(StartAds());
    services.ads->Script(AdFormat::Interstitial).load = ScriptedAds::LoadAnswer::NeverAnswers;
    int calls = 0;
    MyAdHelper::ShowInterstitialAdWithLoading([&] { ++calls; });
    harness->RealSeconds(MyAdHelper::kLoadLimitSeconds - 1);
    EXPECT_EQ(calls, 0);
    harness->RealSeconds(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(services.ads->shows.empty());
}
