#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "framework/DelayBehaviour.hpp"
#include "services/GoogleAdHelper.hpp"

using mx::platform::AdFormat;
using mx::platform::ScriptedAds;

namespace {

mx::Routine RunThen(mx::Routine inner, bool* done) {
    co_await inner;
    *done = true;
}

}  // namespace

class AdHelpersTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        host = mx::Node::Create("host")->AddComponent<DelayBehaviour>();
    }
    // Runs the ads start to its end; false when it did not end within `bound` seconds.
    bool StartAds(double bound = 1) {
        bool done = false;
        host->StartRoutine(RunThen(MyAdHelper::StartInitialized(), &done));
        return harness->RunUntil([&] { return done; }, bound, "the ads start");
    }
    // A fresh facade and scripted services, on a device with that much memory.
    void NewDevice(int memory_mb) {
        GoogleAdHelper::Dispose();
        harness->Frames(1);
        services = mx::platform::Services::UseScripted();
        mx::platform::DeviceProfile::Set({memory_mb, "Test Phone", 1080, 1920, 0});
    }
    GoogleAdHelper& Ads() { return *GoogleAdHelper::Get(); }

    DelayBehaviour* host = nullptr;
};

TEST_F(AdHelpersTest, DeviceMemoryDecidesMediationAndTheAppOpenFormat) {
    const struct {
        int memory;
        bool mediation, app_open;
    } cases[] = {{1124, false, false}, {1125, true, false}, {3072, true, false}, {3073, true, true}};
    for (const auto& c : cases) {
        NewDevice(c.memory);
        ASSERT_TRUE(StartAds()) << c.memory;
        EXPECT_EQ(services.ads->mediation_enabled, c.mediation) << c.memory;
        EXPECT_EQ(Ads().IsAppOpenAdReady(), c.app_open) << c.memory;
        EXPECT_FLOAT_EQ(services.ads->app_volume, 0.5f);
        bool answered = false;
        Ads().RequestAppOpenAd([&](bool) { answered = true; });
        harness->Frames(3);
        EXPECT_EQ(answered, c.app_open) << c.memory;
        EXPECT_EQ(Ads().IsAppOpenAdCanShowAd(), c.app_open) << c.memory;
    }
}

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
    ASSERT_TRUE(StartAds(GoogleAdHelper::kStartLimitSeconds + 1));
    EXPECT_GE(mx::Time::RealtimeSinceStartup() - t0, GoogleAdHelper::kStartLimitSeconds);
    EXPECT_FALSE(Ads().IsVideoAdReady());
    EXPECT_TRUE(AppHarness::LogContains("did not answer"));
}

TEST_F(AdHelpersTest, RewardedVideoCallsBackOnceWithWhetherItWasWatched) {
    std::vector<bool> results;
    auto record = [&](bool earned) { results.push_back(earned); };

    MyAdHelper::ShowRewardVideoWithLoading(record);  // service not started
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(AppHarness::LogContains("message_video_no_ready"));

    ASSERT_TRUE(StartAds());
    GameData::Get().purchasing_remove_ads = true;  // never holds videos back
    const struct {
        ScriptedAds::LoadAnswer load;
        ScriptedAds::ShowAnswer show;
        bool earned;
    } cases[] = {
        {ScriptedAds::LoadAnswer::Loaded, ScriptedAds::ShowAnswer::Earned, true},
        {ScriptedAds::LoadAnswer::Loaded, ScriptedAds::ShowAnswer::NotEarned, false},
        {ScriptedAds::LoadAnswer::Loaded, ScriptedAds::ShowAnswer::CannotShow, false},
        {ScriptedAds::LoadAnswer::Fails, ScriptedAds::ShowAnswer::Earned, false},
        {ScriptedAds::LoadAnswer::NeverAnswers, ScriptedAds::ShowAnswer::Earned, false},
    };
    for (const auto& c : cases) {
        results.clear();
        services.ads->Script(AdFormat::Rewarded) = {c.load, 0.5, c.show, 2};
        MyAdHelper::ShowRewardVideoWithLoading(record);
        ASSERT_TRUE(harness->RunUntil([&] { return !results.empty(); }, MyAdHelper::kLoadLimitSeconds + 1));
        harness->RealSeconds(MyAdHelper::kLoadLimitSeconds + 1);
        EXPECT_EQ(results, std::vector<bool>{c.earned})
            << static_cast<int>(c.load) << static_cast<int>(c.show);
    }
}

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
    MyAdHelper::ShowInterstitialAdWithLoading(nullptr);  // no callback is fine

    GameData::Get().purchasing_remove_ads = false;
    services.ads->Script(AdFormat::Interstitial).show = ScriptedAds::ShowAnswer::NeverCloses;
    MyAdHelper::ShowInterstitialAdWithLoading(count);
    EXPECT_EQ(calls, 2);
    // A close that never comes still completes 1 s after the show began.
    ASSERT_TRUE(harness->RunUntil([&] { return calls == 3; }, 2));
    EXPECT_EQ(services.ads->shows, std::vector<AdFormat>{AdFormat::Interstitial});

    // Within the pause: at once, nothing loaded.
    harness->Seconds(30);
    MyAdHelper::ShowInterstitialAdWithLoading(count);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(services.ads->LoadCount(AdFormat::Interstitial), 1u);
    harness->Seconds(31);
    EXPECT_TRUE(Ads().IsInterstitialReady());
    harness->RealSeconds(MyAdHelper::kLoadLimitSeconds + 1);
    EXPECT_EQ(calls, 4);  // the earlier call was not called again
}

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
    EXPECT_FALSE(MyAdHelper::IsBannerReady());
    MyAdHelper::DestroyBanner();  // still hides the banner that was up at the purchase
    EXPECT_FALSE(banner->Visible());
    MyAdHelper::ShowBanner();
    EXPECT_FALSE(banner->Visible());
}

TEST_F(AdHelpersTest, AppOpenAdOnReturnMustLoadStrictlyWithinItsTime) {
    ASSERT_TRUE(StartAds());
    Default("openAdWithWinNumber", "3");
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
        harness->RealSeconds(4);
        EXPECT_EQ(services.ads->shows.size(), c.shown ? 1u : 0u) << c.limit;
        harness->RealSeconds(2);  // the show ends and its pause is over
    }
}

TEST_F(AdHelpersTest, StartUpAdIsTheFirstVisitInterstitialForANewPlayer) {
    Default("interstitialWithFirst", "first-unit");
    Default("firstAdWithLoading", "5");
    NewDevice(2048);  // no app-open format on this device
    ASSERT_TRUE(StartAds());
    MyAdHelper::RequestStartFullAd();
    bool done = false;
    host->StartRoutine(RunThen(MyAdHelper::WaitingShowStartFullAd(), &done));
    ASSERT_TRUE(harness->RunUntil([&] { return done; }, 2));
    ASSERT_EQ(services.ads->loads.size(), 1u);
    EXPECT_EQ(services.ads->loads[0].unit_id, "first-unit");
    EXPECT_EQ(services.ads->shows, std::vector<AdFormat>{AdFormat::Interstitial});
}

TEST_F(AdHelpersTest, ReturningPlayerWithoutAppOpenWaitsTheBoundedDeadline) {
    Default("firstAdWithLoading", "50");  // more than the start-up may wait
    NewDevice(2048);
    ASSERT_TRUE(StartAds());
    GameData::Get().play_number = 4;
    MyAdHelper::RequestStartFullAd();
    const double t0 = mx::Time::RealtimeSinceStartup();
    bool done = false;
    host->StartRoutine(RunThen(MyAdHelper::WaitingShowStartFullAd(), &done));
    ASSERT_TRUE(harness->RunUntil([&] { return done; }, MyAdHelper::kFirstAdLimitSeconds + 1));
    EXPECT_GE(mx::Time::RealtimeSinceStartup() - t0, MyAdHelper::kFirstAdLimitSeconds - 0.1);
    EXPECT_TRUE(services.ads->shows.empty());
    EXPECT_TRUE(services.ads->loads.empty());
}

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
