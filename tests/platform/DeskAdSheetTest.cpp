// The desk's test ads, banner and consent form: drawn over a game that gets neither the
// touches nor the back key while they are up, closed by the person at the desk or, when
// services.json scripts them, by themselves.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FileHelper.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "platform/CallbackQueue.hpp"
#include "platform/DeskAds.hpp"
#include "platform/DeskConsentSheet.hpp"
#include "platform/DeviceProfile.hpp"
#include "support/AppHarness.hpp"
#include "support/GameBeneath.hpp"
#include "support/UiTap.hpp"

using namespace mx::platform;

namespace {

using mx::test::BackCounter;

// Runs the desk ads in an app whose frames the test drives, over a game that counts the taps and
// back presses reaching it. A test calls Use first, since that creates `ads`, then shows something
// and looks its nodes up by path in the scene.
class DeskAdsTest : public ::testing::Test {
protected:
    DeskAdsTest() {
        mx::EventSystem::SetEnabled(true);
        // The queue is static, so answers left by an earlier test would otherwise run in this one.
        // Once it is attached to the frame loop, running frames on the harness is enough to
        // deliver answers.
        CallbackQueue::Clear();
        CallbackQueue::AttachToFrameLoop();
        back = mx::test::CreateGameBeneath(game_taps);
    }
    ~DeskAdsTest() override {
        // The ads go first and the queue is emptied after them, so no answer still waiting can run
        // against objects that are gone.
        ads.reset();
        CallbackQueue::Clear();
    }
    // Writes the settings, then builds new ads that read them, which also stands for a restart of
    // the game. An empty string writes nothing: a services.json from an earlier call stays in
    // force.
    void Use(const std::string& services_json) {
        if (!services_json.empty()) std::ofstream(h.DataDir() / "services.json") << services_json;
        ads = std::make_unique<DeskAds>(h.DataDir());
    }
    // A loaded ad of the format, shown; its reward and close noted in `events`.
    std::shared_ptr<FullScreenAd> Show(AdFormat format) {
        std::shared_ptr<FullScreenAd> loaded;
        ads->Load(format, "unit-1", [&](std::shared_ptr<FullScreenAd> ad) { loaded = std::move(ad); });
        // The load is answered later, during these frames. The callback writes to a local
        // variable, so the wait has to happen before this method returns.
        h.RealSeconds(1.5);
        EXPECT_TRUE(loaded);
        if (!loaded) return nullptr;
        EXPECT_TRUE(loaded->Show([this] { events.push_back("reward"); }, [this] { events.push_back("closed"); }));
        h.Frames(1);
        held.push_back(loaded);  // kept, as the wrapper that showed it holds it
        return loaded;
    }
    static std::string Text(const std::string& path) {
        mx::Node* n = mx::Scene::Find(path);
        auto* label = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
        return label ? label->GetText() : "<none>";
    }
    // A missing button counts as disabled, so a false result alone does not prove that the sheet
    // is up.
    static bool CloseEnabled() {
        mx::Node* n = mx::Scene::Find("desk_ad_sheet/sheet/button_close");
        auto* b = n ? n->GetComponent<mx::Button>() : nullptr;
        return b && b->interactable;
    }
    void Back() {
        h.Input().PressBack();
        h.Frames(2);
    }

    // Declared first and so destroyed last, after the ads and the held handles that work inside
    // it.
    AppHarness h;
    std::unique_ptr<DeskAds> ads;
    std::vector<std::string> events;
    std::vector<std::shared_ptr<FullScreenAd>> held;
    int game_taps = 0;
    BackCounter* back = nullptr;
};

}  // namespace

TEST_F(DeskAdsTest, AnInterstitialLetsThePlayerGoOnAfterItsShowTime) {
    Use("");
    // With no services.json the person at the desk decides; the rest of the test depends on that
    // default.
    ASSERT_EQ(ads->Script(AdFormat::Interstitial).show, ScriptedAds::ShowAnswer::Ask);
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::AppOpen}) {
        // Both formats go through the same sheet and differ only in the title, so the events are
        // cleared for each round.
        events.clear();
        Show(format);
        EXPECT_EQ(Text("desk_ad_sheet/sheet/title"),
                  format == AdFormat::Interstitial ? "Test ad: interstitial" : "Test ad: app-open");
        EXPECT_EQ(Text("desk_ad_sheet/sheet/unit"), "Unit: unit-1");
        EXPECT_EQ(Text("desk_ad_sheet/sheet/countdown"), "You can continue in 3 s");
        EXPECT_FALSE(CloseEnabled());
        Back();
        // The middle of the screen, where the game's button would count the tap if the sheet let
        // it through.
        TapAt(h, {540, 960});
        EXPECT_NE(mx::Scene::Find("desk_ad_sheet"), nullptr) << "nothing closes it before its time";
        h.RealSeconds(3);
        EXPECT_TRUE(CloseEnabled());
        EXPECT_EQ(Text("desk_ad_sheet/sheet/button_close"), "Continue to app");
        // The end of the show time only enables the button; the close is reported after the tap.
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(TapNode(h, "desk_ad_sheet/sheet/button_close"));
        h.Frames(2);
        EXPECT_EQ(mx::Scene::Find("desk_ad_sheet"), nullptr);
        EXPECT_EQ(events, std::vector<std::string>{"closed"});
    }
    EXPECT_EQ(game_taps, 0);
    EXPECT_EQ(back->presses, 0) << "the back key was the ad's";
}

TEST_F(DeskAdsTest, ARewardedVideoEarnsAfterItsCountdownAndMayBeClosedBefore) {
    Use("");
    Show(AdFormat::Rewarded);
    EXPECT_EQ(Text("desk_ad_sheet/sheet/title"), "Test ad: rewarded video");
    EXPECT_EQ(Text("desk_ad_sheet/sheet/countdown"), "Reward in 5 s");
    EXPECT_EQ(Text("desk_ad_sheet/sheet/button_close"), "Close without reward");
    h.RealSeconds(2);
    // Five seconds less the two that passed.
    EXPECT_EQ(Text("desk_ad_sheet/sheet/countdown"), "Reward in 3 s");
    Back();  // Escape presses the close button
    h.Frames(2);
    // Closed at about two of five seconds, so there is a close and no reward.
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_EQ(mx::Scene::Find("desk_ad_sheet"), nullptr);

    events.clear();
    Show(AdFormat::Rewarded);
    // Slightly over the five seconds, so that the countdown has surely ended.
    h.RealSeconds(5.1);
    EXPECT_EQ(Text("desk_ad_sheet/sheet/countdown"), "Reward earned");
    EXPECT_EQ(Text("desk_ad_sheet/sheet/button_close"), "Close");
    ASSERT_TRUE(TapNode(h, "desk_ad_sheet/sheet/button_close"));
    h.Frames(2);
    // The order counts: the reward is reported before the close.
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(DeskAdsTest, ScriptedAnswersPlayTheSheetAndCloseItThemselves) {
    Use(R"({"ads": {"rewarded": {"show": "earned", "show_seconds": 2},
                    "interstitial": {"show": "never_closes", "show_seconds": 1}}})");
    Show(AdFormat::Rewarded);
    ASSERT_NE(mx::Scene::Find("desk_ad_sheet"), nullptr);
    EXPECT_FALSE(CloseEnabled()) << "the script answers, not the desk";
    // Just past the scripted two seconds; the sheet has gone with no tap.
    h.RealSeconds(2.1);
    EXPECT_EQ(mx::Scene::Find("desk_ad_sheet"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));

    // An ad that never closes stays until it is destroyed, which takes its sheet away silently.
    events.clear();
    auto ad = Show(AdFormat::Interstitial);
    // Well past its show_seconds of 1, so the sheet is still up because of "never_closes" and not
    // for want of time.
    h.RealSeconds(5);
    EXPECT_EQ(Text("desk_ad_sheet/sheet/countdown"), "This test ad does not close");
    ad->Destroy();
    h.Frames(2);
    EXPECT_EQ(mx::Scene::Find("desk_ad_sheet"), nullptr);
    // Destroying the ad reports neither a reward nor a close, so code that drops an ad must not
    // wait for either.
    EXPECT_TRUE(events.empty());
}

TEST_F(DeskAdsTest, TheBannerIsABarAtTheBottomThatTakesNoTouches) {
    // The profile is shared by the whole process, so the test sets a known screen for the pixel
    // comparison below and puts the default back at its end.
    DeviceProfile::Set({4096, "Test Phone", 1080, 1920, 0});
    Use(R"({"ads": {"banner": {"load_seconds": 0.5}}})");
    auto banner = ads->CreateBanner("banner-unit");
    banner->Load();
    EXPECT_EQ(mx::Scene::Find("desk_banner"), nullptr) << "nothing until it has loaded";
    // Twice the scripted load time of 0.5 seconds.
    h.RealSeconds(1);
    mx::Node* strip = mx::Scene::Find("desk_banner/strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(strip->RectSize().y, banner->HeightInPixels());  // a 1920-pixel phone: 1 px a unit
    EXPECT_EQ(Text("desk_banner/strip"), "Test banner");
    // The tap goes to the centre of the strip itself, so the game's count of one proves that the
    // strip lets touches through.
    mx::Vec2 at;
    ASSERT_TRUE(NodeScreenCenter(strip, at));
    TapAt(h, at);
    EXPECT_EQ(game_taps, 1) << "the game under it is tapped";
    banner->Hide();
    // Hiding keeps the node and only makes it inactive, which is why Show brings it back without
    // another Load.
    EXPECT_FALSE(mx::Scene::Find("desk_banner")->ActiveInHierarchy());
    banner->Show();
    EXPECT_TRUE(mx::Scene::Find("desk_banner")->ActiveInHierarchy());
    DeviceProfile::Set({});
}

TEST_F(DeskAdsTest, TheConsentFormWaitsForAChoiceAndKeepsIt) {
    Use(R"({"ads": {"consent": "form"}})");
    bool shown = false, done = false;
    // `done` turns true only for an answer without an error; `shown` is set by the second
    // callback, once the form is up.
    ads->LoadAndShowConsentFormIfRequired([&](ConsentError e) { done = !e; }, [&] { shown = true; });
    h.Frames(1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Text("desk_consent_sheet/sheet/title"), "Your privacy");
    Back();
    TapAt(h, {540, 1800});
    EXPECT_NE(mx::Scene::Find("desk_consent_sheet"), nullptr) << "only a choice ends it";
    EXPECT_FALSE(done);
    ASSERT_TRUE(TapNode(h, "desk_consent_sheet/sheet/button_decline"));
    h.Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(mx::Scene::Find("desk_consent_sheet"), nullptr);
    // The choice is read back from the data folder, not from the ads object, so it will outlive
    // this run.
    EXPECT_EQ(DeskConsentSheet::StoredChoice(h.DataDir()), DeskConsentSheet::Choice::Decline);
    EXPECT_EQ(back->presses, 0);
    EXPECT_EQ(game_taps, 0);

    // The next start finds the choice: no form.
    Use("");
    // Use("") left the earlier services.json in place, so "form" is still scripted. It is the
    // stored choice that keeps the form away, and the answer still comes without an error.
    shown = done = false;
    ads->LoadAndShowConsentFormIfRequired([&](ConsentError e) { done = !e; }, [&] { shown = true; });
    h.Frames(2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(shown);
    EXPECT_EQ(mx::Scene::Find("desk_consent_sheet"), nullptr);

    // The privacy options: the same dialog, telling the choice, and a new one kept.
    done = false;
    // Unlike the call above, this one opens the dialog although a choice is stored; otherwise the
    // player could never change it.
    ads->ShowPrivacyOptionsForm([&](ConsentError e) { done = !e; });
    h.Frames(1);
    EXPECT_EQ(Text("desk_consent_sheet/sheet/choice"), "Your choice now: Decline");
    ASSERT_TRUE(TapNode(h, "desk_consent_sheet/sheet/button_consent"));
    h.Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(DeskConsentSheet::StoredChoice(h.DataDir()), DeskConsentSheet::Choice::Consent);

    std::ofstream(h.DataDir() / DeskConsentSheet::kFileName) << "{\"choice\": 3}";
    // A number where the choice should be counts as no choice at all, and the log says so.
    EXPECT_FALSE(DeskConsentSheet::StoredChoice(h.DataDir()));
    EXPECT_TRUE(AppHarness::LogContains("holds no readable choice"));
}
