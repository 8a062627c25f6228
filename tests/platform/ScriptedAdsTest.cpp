/*
 * Checks what the scripted ad service answers to loads, shows, banners and consent requests, and
 * when. Answers wait in the shared CallbackQueue, so nothing arrives until a test advances or
 * pumps its PlatformTestClock; the callbacks then write into local variables that the checks read.
 * The clock is declared ahead of the service in every test: its constructor empties the queue
 * before the first call, and it is destroyed last, when it empties the queue again.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PlatformTestClock.hpp"
#include "platform/ScriptedAds.hpp"

using mx::platform::AdFormat;
using mx::platform::FullScreenAd;
using mx::platform::ScriptedAds;

namespace {

// answered tells a load that failed (true with a null ad) from one that has not answered yet
// (false).
struct LoadResult {
    bool answered = false;
    std::shared_ptr<FullScreenAd> ad;
};

// Starts a load and moves the clock by wait seconds. With the default of 0 the clock stands still
// but the queue is pumped all the same, so an answer without delay has arrived on return.
LoadResult Load(ScriptedAds& ads, PlatformTestClock& clock, AdFormat format, double wait = 0) {
    LoadResult r;
    ads.Load(format, "unit", [&r](std::shared_ptr<FullScreenAd> ad) {
        r.answered = true;
        r.ad = std::move(ad);
    });
    clock.Advance(wait);
    return r;
}

}  // namespace

TEST(ScriptedAds, LoadAnswersAsScriptedAndOnlyAfterItsDelay) {
    PlatformTestClock clock;
    ScriptedAds ads;
    ads.Script(AdFormat::Interstitial).load_seconds = 2;
    // The answer is due at 2 s: 1 s passes inside Load and 1 s in the Advance below, so it has to
    // come exactly when due, not some time after.
    auto slow = Load(ads, clock, AdFormat::Interstitial, 1);
    EXPECT_FALSE(slow.answered);
    clock.Advance(1);
    ASSERT_TRUE(slow.answered);
    EXPECT_TRUE(slow.ad && slow.ad->CanShow());

    ads.Script(AdFormat::Rewarded).load = ScriptedAds::LoadAnswer::Fails;
    auto failed = Load(ads, clock, AdFormat::Rewarded);
    EXPECT_TRUE(failed.answered);
    EXPECT_EQ(failed.ad, nullptr);

    ads.Script(AdFormat::AppOpen).load = ScriptedAds::LoadAnswer::NeverAnswers;
    auto never = Load(ads, clock, AdFormat::AppOpen, 1000);
    EXPECT_FALSE(never.answered);
    EXPECT_EQ(ads.LoadCount(AdFormat::AppOpen), 1u);
}

TEST(ScriptedAds, ShowOutcomes) {
    struct Case {
        AdFormat format;
        ScriptedAds::ShowAnswer answer;
        bool starts, rewarded, closes;
    };
    const Case cases[] = {
        {AdFormat::Rewarded, ScriptedAds::ShowAnswer::Earned, true, true, true},
        {AdFormat::Rewarded, ScriptedAds::ShowAnswer::NotEarned, true, false, true},
        {AdFormat::Rewarded, ScriptedAds::ShowAnswer::NeverCloses, true, false, false},
        {AdFormat::Rewarded, ScriptedAds::ShowAnswer::CannotShow, false, false, false},
        // Only videos pay a reward.
        {AdFormat::Interstitial, ScriptedAds::ShowAnswer::Earned, true, false, true},
    };
    for (const auto& c : cases) {
        PlatformTestClock clock;
        ScriptedAds ads;
        ads.Script(c.format).show = c.answer;
        ads.Script(c.format).show_seconds = 3;
        auto r = Load(ads, clock, c.format);
        ASSERT_TRUE(r.ad);
        std::string events;
        const bool started = r.ad->Show([&] { events += "reward;"; }, [&] { events += "closed;"; });
        EXPECT_EQ(started, c.starts);
        // With show_seconds at 3, 2.9 s is just short and 0.2 s more reaches 3.1. Both callbacks
        // come at the end of the show, reward first and closed second.
        clock.Advance(2.9);
        EXPECT_EQ(events, "");
        clock.Advance(0.2);
        std::string expected = std::string(c.rewarded ? "reward;" : "") + (c.closes ? "closed;" : "");
        EXPECT_EQ(events, expected) << static_cast<int>(c.answer);
        // An ad serves one show.
        EXPECT_FALSE(r.ad->CanShow());
    }
}

TEST(ScriptedAds, DestroyedAdAndDestroyedServiceStayQuiet) {
    PlatformTestClock clock;
    auto ads = std::make_unique<ScriptedAds>();
    ads->Script(AdFormat::Rewarded).show_seconds = 1;
    auto r = Load(*ads, clock, AdFormat::Rewarded);
    bool called = false;
    ASSERT_TRUE(r.ad->Show([&] { called = true; }, [&] { called = true; }));
    r.ad->Destroy();
    clock.Advance(2);
    EXPECT_FALSE(called);

    bool answered = false;
    // This answer is still queued when the service goes. Pumping afterwards must drop it rather
    // than call back for a destroyed service.
    ads->Load(AdFormat::Interstitial, "u", [&](auto) { answered = true; });
    ads.reset();
    clock.Advance(1);
    EXPECT_FALSE(answered);
}

TEST(ScriptedAds, BannerHidesAndShowsTheSameViewAndReportsLoadFailures) {
    PlatformTestClock clock;
    ScriptedAds ads;
    ads.banner_height = 120;
    auto banner = ads.CreateBanner("banner-unit");
    banner->Load();
    EXPECT_EQ(banner->HeightInPixels(), 0);  // nothing loaded yet
    clock.Pump();
    EXPECT_EQ(banner->HeightInPixels(), 120);
    banner->Hide();
    EXPECT_FALSE(banner->Visible());
    banner->Show();
    EXPECT_TRUE(banner->Visible());
    EXPECT_EQ(ads.LastBanner(), banner);

    // The script is changed after the banner was created and loaded once, and its next load has to
    // follow the new answer.
    ads.Script(AdFormat::Banner).load = ScriptedAds::LoadAnswer::Fails;
    int failures = 0;
    banner->SetOnLoadFailed([&] { ++failures; });
    banner->Load();
    clock.Pump();
    EXPECT_EQ(failures, 1);
}

TEST(ScriptedAds, ConsentAnswers) {
    PlatformTestClock clock;
    ScriptedAds ads;
    // Starts as an error, so has_value() turning false proves that the answer came and reported no
    // error.
    mx::platform::ConsentError got = std::string("unset");
    ads.RequestConsentInfoUpdate(false, [&](mx::platform::ConsentError e) { got = e; });
    clock.Pump();
    EXPECT_FALSE(got.has_value());
    EXPECT_FALSE(ads.under_age_tag);

    ads.consent_answer = ScriptedAds::ConsentAnswer::Error;
    ads.RequestConsentInfoUpdate(false, [&](mx::platform::ConsentError e) { got = e; });
    clock.Pump();
    EXPECT_TRUE(got.has_value());

    ads.consent_answer = ScriptedAds::ConsentAnswer::NeverAnswers;
    bool answered = false;
    ads.RequestConsentInfoUpdate(false, [&](auto) { answered = true; });
    clock.Advance(100);
    EXPECT_FALSE(answered);
}
