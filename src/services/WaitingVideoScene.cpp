/*
 * Runs a loading overlay in front of a rewarded video or an interstitial and turns the many ways
 * it can end into one callback. Open refuses while the slot kept in Running is taken; a Start
 * method then creates an AdWait, puts it there and shares it with the timers and ad callbacks. Its
 * phase goes from Waiting to Showing to Done, or straight to Done when nothing is shown. The
 * overlay may be destroyed before an ad answers, so callbacks hold it weakly and the AdWait
 * strongly, and OnDestroy reports for an overlay that goes while still Waiting.
 */
#include "services/WaitingVideoScene.hpp"

#include <algorithm>
#include <utility>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/ScreenSizeHelper.hpp"
#include "services/FirebaseHelper.hpp"
#include "services/GoogleAdHelper.hpp"

// One overlay's outcome: reported once, by whichever of skip, completion, failure, the
// show bound or the overlay's early end comes first.
struct AdWait {
    enum class Phase { Waiting, Showing, Done };
    Phase phase = Phase::Waiting;
    // Tells OnDestroy which kind of ad to destroy; the interstitial start leaves it false.
    bool rewarded = false;
    std::function<void(bool)> callback;

    void Report(bool outcome);
};

namespace {

// Weak: an outcome nobody can report any more (its ad and overlay gone with the app)
// does not hold the next overlay back.
std::weak_ptr<AdWait>& Running() {
    static std::weak_ptr<AdWait> running;
    return running;
}

// A shown video whose close never comes is reported after kShowLimitSeconds of time the
// app ran in the foreground (time in the background does not count).
mx::Routine WatchShownVideo(std::shared_ptr<AdWait> wait) {
    const double start = mx::Time::UnscaledTime();
    while (wait->phase == AdWait::Phase::Showing) {
        if (mx::Time::UnscaledTime() - start >= WaitingVideoScene::kShowLimitSeconds) {
            GoogleAdHelper* ads = GoogleAdHelper::Get();
            // Read before DestroyRewardVideo and passed on as the outcome: a video that completed
            // but did not close still reports true.
            const bool completed = ads->admobRewardedAd && ads->admobRewardedAd->completed;
            mx::log::Warningf("[Ads] the rewarded video was not closed within {} s; it is reported ({}) and destroyed",
                              WaitingVideoScene::kShowLimitSeconds, completed);
            ads->DestroyRewardVideo();
            wait->Report(completed);
            break;
        }
        co_await mx::NextFrame();
    }
}

}  // namespace

void AdWait::Report(bool outcome) {
    // Later reports end here, so skip, ad callbacks and timers can call Report without asking
    // which came first.
    if (phase == Phase::Done) return;
    phase = Phase::Done;
    // Only this wait's own entry is cleared, so a late report cannot free the slot of a newer
    // overlay. It happens before the callback runs, which may therefore open the next overlay
    // itself.
    if (Running().lock().get() == this) Running().reset();
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb(outcome);
}

bool WaitingVideoScene::Busy() {
    const auto running = Running().lock();
    return running && running->phase != AdWait::Phase::Done;
}

double WaitingVideoScene::SkipSeconds(std::string_view key) {
    const double wanted = FirebaseHelper::GetFloatValue(std::string(key));
    // A remote 25 becomes 10 and a -3 becomes 0, each with a warning; 4 passes unchanged.
    const double held = std::clamp(wanted, 0.0, kSkipLimitSeconds);
    if (held != wanted)
        mx::log::Warningf("[Ads] \"{}\" is {} s; the skip button waits {} s", key, wanted, held);
    return held;
}

WaitingVideoScene* WaitingVideoScene::Open() {
    if (Busy()) {
        mx::log::Warning("[Ads] an ad overlay is already running; this ask is answered at once");
        return nullptr;
    }
    auto* scene =
        MySceneManager::GetFront()->Popup<WaitingVideoScene>(kTemplate, SceneEffect{}, SceneEffect{}, SceneEffect{}, 0.8f);
    if (!scene) mx::log::Errorf("[Ads] no {} template; the ad is not shown", kTemplate);
    return scene;
}

void WaitingVideoScene::OpenWithRewardVideo(std::function<void(bool)> callback) {
    WaitingVideoScene* scene = Open();
    if (!scene) {
        if (callback) callback(false);
        return;
    }
    scene->StartWithRewardVideo(std::move(callback));
}

void WaitingVideoScene::OpenWithInterstitialAd(std::function<void()> callback) {
    WaitingVideoScene* scene = Open();
    if (!scene) {
        if (callback) callback();
        return;
    }
    scene->StartWithInterstitialAd(std::move(callback));
}

bool WaitingVideoScene::Valid() const {
    return wait_ && wait_->phase == AdWait::Phase::Waiting;
}

void WaitingVideoScene::HideSkip() {
    if (mx::Node* skip = node()->Find(kSkipPath)) skip->SetActive(false);
}

void WaitingVideoScene::ShowSkip(std::function<void()> skip) {
    mx::Node* n = node()->Find(kSkipPath);
    if (!n) return;
    if (auto* button = n->GetComponent<mx::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(skip));
    }
    n->SetActive(true);
}

void WaitingVideoScene::CloseOverlay() {
    if (!IsPendingDestroy()) MySceneManager::GetFront()->Close(this);
}

mx::Routine WaitingVideoScene::SkipRoutine(double seconds, std::function<void()> skip) {
    co_await mx::WaitSeconds(seconds);
    // The wait may have been answered or the ad shown during the delay; the button then stays
    // hidden.
    if (Valid()) ShowSkip(std::move(skip));
}

void WaitingVideoScene::StartWithRewardVideo(std::function<void(bool)> callback) {
    wait_ = std::make_shared<AdWait>();
    wait_->rewarded = true;
    wait_->callback = std::move(callback);
    Running() = wait_;
    const double skip_seconds = SkipSeconds("video_skip_waiting_seconds");
    HideSkip();
    mx::Weak<WaitingVideoScene> self(this);
    std::shared_ptr<AdWait> wait = wait_;
    StartRoutine(SkipRoutine(skip_seconds, [self, wait] {
        if (wait->phase != AdWait::Phase::Waiting) return;
        // Reported before the close, so OnDestroy finds the phase Done and does not report or
        // destroy the ad again.
        wait->Report(false);
        if (WaitingVideoScene* s = self.Get()) s->CloseOverlay();
        GoogleAdHelper::Get()->DestroyRewardVideo();
    }));
    StartRoutine(LoadRewardVideo());
}

mx::Routine WaitingVideoScene::LoadRewardVideo() {
    mx::Weak<GoogleAdHelper> weak_ads(GoogleAdHelper::Get());
    mx::Weak<WaitingVideoScene> self(this);
    std::shared_ptr<AdWait> wait = wait_;
    // Keeps asking until a video shows or the player skips.
    for (;;) {
        if (!Valid()) co_return;
        GoogleAdHelper* ads = weak_ads.Get();
        if (!ads) {
            wait->Report(false);
            CloseOverlay();
            co_return;
        }
        // A fresh flag for each request: a late answer to an earlier one sets its own flag and
        // cannot end this wait. The answer's value is not used, since ShowRewardVideo tells
        // whether a video went on screen.
        auto answered = std::make_shared<bool>(false);
        ads->RequestRewardVideo([answered](bool) { *answered = true; });
        const mx::WaitUntil loaded([answered] { return *answered; }, kLoadLimitSeconds,
                                   "[Ads] a rewarded video did not load within 10 s; it counts as failed");
        co_await loaded;
        // Skip may have reported during the load, and a video must not start for a wait that is
        // over.
        if (!Valid()) co_return;
        ads = weak_ads.Get();
        const bool shown = ads && ads->ShowRewardVideo([self, wait](bool earned) {
            if (wait->phase == AdWait::Phase::Done) return;
            if (WaitingVideoScene* s = self.Get()) s->CloseOverlay();
            wait->Report(earned);
        });
        if (shown) {
            // Set before CloseOverlay, because OnDestroy destroys an ad whose phase is still
            // Waiting. The watcher runs on the ad helper, since it has to go on after the overlay
            // is closed.
            wait->phase = AdWait::Phase::Showing;
            ads->StartRoutine(WatchShownVideo(wait));
            CloseOverlay();
            co_return;
        }
        // A failed attempt is not reported; the overlay stays up and the next request follows
        // after half a second.
        co_await mx::WaitSeconds(kRetrySeconds);
    }
}

void WaitingVideoScene::StartWithInterstitialAd(std::function<void()> callback) {
    wait_ = std::make_shared<AdWait>();
    wait_->callback = [callback = std::move(callback)](bool) {
        if (callback) callback();
    };
    Running() = wait_;
    const double skip_seconds = SkipSeconds("interstitialAdWithLoading");
    HideSkip();
    // Below the phone's top inset (screen pixels, as canvas units).
    if (mx::Node* skip = node()->Find(kSkipPath)) {
        float scale = 1;
        if (auto* scaler = skip->GetComponentInParent<mx::CanvasScaler>()) scale = scaler->ScaleFactor();
        // An inset of 90 pixels at scale 1.5 moves the button down by 60 units; a scale of 0
        // counts as 1 to avoid a division by zero.
        skip->position.y -= ScreenSizeHelper::ScreenOffsetTop() / (scale > 0 ? scale : 1);
    }
    mx::Weak<WaitingVideoScene> self(this);
    std::shared_ptr<AdWait> wait = wait_;
    StartRoutine(SkipRoutine(skip_seconds, [self, wait] {
        if (wait->phase != AdWait::Phase::Waiting) return;
        wait->Report(false);
        if (WaitingVideoScene* s = self.Get()) s->CloseOverlay();
        GoogleAdHelper::Get()->DestroyInterstitialAd();
    }));

    const double t0 = mx::Time::RealtimeSinceStartup();
    auto answered = std::make_shared<bool>(false);
    // Ends the overlay no earlier than 2 s after the request.
    auto failed = [self, wait, t0] {
        WaitingVideoScene* s = self.Get();
        if (!s || wait->phase != AdWait::Phase::Waiting) return;
        // Ends the pending skip delay and load limit. It has to come before the closing delay is
        // started, or it would end that one too.
        s->StopAllRoutines();
        s->HideSkip();
        // A failure 0.5 s after the request waits another 1.5 s; one after 10 s gives max(-8, 0)
        // and adds no delay.
        const double left = std::max(t0 + kFailedInterstitialSeconds - mx::Time::RealtimeSinceStartup(), 0.0);
        s->DelayDo(left, [self, wait] {
            wait->Report(false);
            if (WaitingVideoScene* o = self.Get()) o->CloseOverlay();
        });
    };
    GoogleAdHelper* ads = GoogleAdHelper::Get();
    ads->RequestInterstitialAd(
        [self, wait, answered, failed](bool loaded) {
            *answered = true;
            WaitingVideoScene* s = self.Get();
            if (!s || wait->phase != AdWait::Phase::Waiting) return;  // skipped or gone meanwhile
            if (!loaded) {
                failed();
                return;
            }
            // The load has answered, so neither the skip button nor the load limit may act once
            // the ad is up.
            s->StopAllRoutines();
            s->HideSkip();
            const bool shown = GoogleAdHelper::Get()->ShowInterstitialAd([self, wait] {
                wait->Report(true);
                if (WaitingVideoScene* o = self.Get()) o->CloseOverlay();
            });
            // On screen: the ad's completion reports, at the latest 1 s after the show began.
            if (shown)
                wait->phase = AdWait::Phase::Showing;
            else
                failed();
        },
        "");
    // A load that never answers counts as failed.
    DelayDo(mx::WaitRealSeconds(kLoadLimitSeconds), [wait, answered, failed] {
        // The flag is needed beside the phase: after a failed answer the phase stays Waiting while
        // the closing delay runs, and the failure must not be handled twice.
        if (*answered || wait->phase != AdWait::Phase::Waiting) return;
        mx::log::Warningf("[Ads] the interstitial did not load within {} s; it counts as failed", kLoadLimitSeconds);
        GoogleAdHelper::Get()->DestroyInterstitialAd();
        failed();
    });
}

void WaitingVideoScene::OnDestroy() {
    // Destroyed with the outcome still to come (a front navigation, a resume): the ad goes
    // and the caller hears once that nothing was shown.
    if (wait_ && wait_->phase == AdWait::Phase::Waiting) {
        mx::log::Warning("[Ads] the ad overlay went before its ad; the ad is destroyed and reported as not shown");
        // Emptying wait_ keeps a second pass from reporting; the local share keeps the AdWait
        // alive through the calls below.
        std::shared_ptr<AdWait> wait = std::move(wait_);
        if (GoogleAdHelper::HasInstance()) {
            GoogleAdHelper* ads = GoogleAdHelper::Get();
            if (wait->rewarded)
                ads->DestroyRewardVideo();
            else
                ads->DestroyInterstitialAd();
        }
        // Comes after the ad is destroyed, so an ad that the callback asks for is not destroyed by
        // this clean-up.
        wait->Report(false);
    }
    BaseScene::OnDestroy();
}
