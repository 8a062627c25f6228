/*
 * Plays ads and consent from a script instead of a network. Each request is recorded or counted at
 * once and its answer is posted to CallbackQueue, so callers hear back after the call has
 * returned. Full-screen ads carry a copy of the script taken when their load was requested, and
 * report back through two hooks, one that records the show and one that calls the virtual Present.
 * Banners read the script afresh at each Load. Posted answers and hooks hold weak pointers, so
 * they go quiet once the object they belong to is gone.
 */
#include "platform/ScriptedAds.hpp"

#include <utility>

#include "platform/CallbackQueue.hpp"

namespace mx::platform {

// The switch has no default, so a compiler can warn when a new format lacks a name; a value
// outside the enum gives "?".
std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "?";
}

// A lifetime token: ScriptedAds owns the one shared reference and callbacks keep weak ones. When
// the owner is destroyed, lock() returns null and `self` is no longer reached.
struct ScriptedAds::Alive {
    ScriptedAds* self;
};

namespace {

using ShowHook = std::function<void(AdFormat, const std::string&, double)>;
using PresentHook =
    std::function<std::function<void()>(AdFormat, const std::string&, const ScriptedAds::FormatScript&,
                                        ScriptedAds::Closed)>;

// A loaded full-screen ad. Its answers check `destroyed_` so that a destroyed ad stays quiet.
class ScriptedFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<ScriptedFullScreenAd> {
public:
    // `script` is stored by value, so changing the format's script later does not alter an ad
    // already requested.
    ScriptedFullScreenAd(AdFormat format, std::string unit, ScriptedAds::FormatScript script, ShowHook hook,
                         PresentHook present)
        : format_(format),
          unit_(std::move(unit)),
          script_(script),
          hook_(std::move(hook)),
          present_(std::move(present)) {}

    AdFormat Format() const override { return format_; }
    const std::string& UnitId() const override { return unit_; }
    // An ad can be shown once: shown_ is never reset, so a second show needs a newly loaded ad.
    bool CanShow() const override {
        return !destroyed_ && !shown_ && script_.show != ScriptedAds::ShowAnswer::CannotShow;
    }

    bool Show(std::function<void()> on_reward, std::function<void()> on_closed) override {
        if (!CanShow()) return false;
        // Set before the hooks run, so a hook or callback that asks CanShow or calls Show again
        // gets false.
        shown_ = true;
        if (hook_) hook_(format_, unit_, script_.show_seconds);
        // A weak pointer, because the close action can end up stored inside dismiss_; a shared one
        // would then make the ad keep itself alive. It also means that an ad released by its
        // holder reports neither reward nor close.
        std::weak_ptr<ScriptedFullScreenAd> weak = weak_from_this();
        auto closed = [weak, on_reward = std::move(on_reward), on_closed = std::move(on_closed)](bool earned) {
            // The reward is told before the close, as the service does.
            auto ad = weak.lock();
            if (!ad || ad->destroyed_ || ad->closed_) return;
            ad->closed_ = true;
            // The ad is already off the screen, so a Destroy called from on_reward or on_closed
            // must find nothing left to dismiss.
            ad->dismiss_ = nullptr;
            // Present may pass earned = true for any format, but only a rewarded ad pays out: an
            // interstitial scripted as Earned just closes.
            if (earned && ad->format_ == AdFormat::Rewarded && on_reward) on_reward();
            // on_reward may have destroyed the ad, and a destroyed ad must not report its close.
            if (ad->destroyed_) return;
            if (on_closed) on_closed();
        };
        if (present_) dismiss_ = present_(format_, unit_, script_, std::move(closed));
        return true;
    }

    void Destroy() override {
        // Set before the dismissal runs, so that a close triggered by it is ignored and no
        // callback reaches the caller.
        destroyed_ = true;
        if (auto dismiss = std::move(dismiss_)) {
            // A moved-from std::function is in an unspecified state, so it is cleared explicitly;
            // a nested Destroy then cannot dismiss twice.
            dismiss_ = nullptr;
            dismiss();
        }
    }

private:
    AdFormat format_;
    std::string unit_;
    ScriptedAds::FormatScript script_;
    ShowHook hook_;
    PresentHook present_;
    std::function<void()> dismiss_;
    bool shown_ = false;
    bool closed_ = false;
    bool destroyed_ = false;
};

class ScriptedBanner : public BannerView, public std::enable_shared_from_this<ScriptedBanner> {
public:
    ScriptedBanner(std::function<ScriptedAds::FormatScript()> script, float height,
                   std::function<void(const BannerView&)> changed)
        : script_(std::move(script)), height_(height), changed_(std::move(changed)) {}

    void Load() override {
        const auto script = script_();
        if (script.load == ScriptedAds::LoadAnswer::NeverAnswers) return;
        // Numbers the loads so that a late answer to an older one is dropped: if loads 1 and 2 are
        // both pending, answer 1 finds generation_ at 2 and returns.
        ++generation_;
        std::weak_ptr<ScriptedBanner> weak = weak_from_this();
        const bool ok = script.load == ScriptedAds::LoadAnswer::Loaded;
        const int generation = generation_;
        CallbackQueue::Post(script.load_seconds, [weak, ok, generation] {
            auto banner = weak.lock();
            if (!banner || banner->generation_ != generation) return;
            banner->loaded_ = ok;
            // Watchers hear of the new state before the failure handler runs. A failed reload also
            // clears loaded_, so the height they read falls back to 0.
            banner->Changed();
            if (!ok && banner->on_failed_) banner->on_failed_();
        });
    }
    void Show() override {
        visible_ = true;
        Changed();
    }
    void Hide() override {
        visible_ = false;
        Changed();
    }
    bool Visible() const override { return visible_; }
    bool Loaded() const override { return loaded_; }
    // Depends on loading alone, not on visibility: a loaded banner that is hidden still reports
    // its full height.
    float HeightInPixels() const override { return loaded_ ? height_ : 0; }
    void SetOnLoadFailed(std::function<void()> handler) override { on_failed_ = std::move(handler); }

private:
    void Changed() {
        if (changed_) changed_(*this);
    }

    std::function<ScriptedAds::FormatScript()> script_;
    float height_;
    std::function<void(const BannerView&)> changed_;
    bool visible_ = true;  // a new view shows at once, as the service's does
    bool loaded_ = false;
    int generation_ = 0;
    std::function<void()> on_failed_;
};

}  // namespace

ScriptedAds::ScriptedAds() : alive_(std::make_shared<Alive>(Alive{this})) {}
ScriptedAds::~ScriptedAds() = default;

// Counts requests, so loads that fail or never answer are included.
std::size_t ScriptedAds::LoadCount(AdFormat format) const {
    std::size_t n = 0;
    for (const auto& l : loads)
        if (l.format == format) ++n;
    return n;
}

void ScriptedAds::Start(std::function<void()> done) {
    ++starts;
    if (start_answer == StartAnswer::NeverAnswers) return;
    std::weak_ptr<Alive> alive = alive_;
    CallbackQueue::Post(start_seconds, [alive, done = std::move(done)] {
        if (alive.lock() && done) done();
    });
}

// Only this step can report a scripted update error or stay silent. `error` is fixed at the time
// of the call; changing consent_answer afterwards does not affect an answer already posted.
void ScriptedAds::RequestConsentInfoUpdate(bool under_age_of_consent,
                                           std::function<void(ConsentError)> done) {
    under_age_tag = under_age_of_consent;
    if (consent_answer == ConsentAnswer::NeverAnswers) return;
    ConsentError error;
    if (consent_answer == ConsentAnswer::Error) error = "consent information could not be updated";
    std::weak_ptr<Alive> alive = alive_;
    CallbackQueue::Post(0, [alive, error, done = std::move(done)] {
        if (alive.lock() && done) done(error);
    });
}

// Ends without an error whatever consent_answer says. With FormShown and consent_form_seconds = 3,
// form_shown is posted with no delay and done after 3 seconds; in the other cases done is posted
// with no delay and form_shown is dropped.
void ScriptedAds::LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> done,
                                                    std::function<void()> form_shown) {
    std::weak_ptr<Alive> alive = alive_;
    double seconds = 0;
    if (consent_answer == ConsentAnswer::FormShown) {
        ++consent_forms_shown;
        seconds = consent_form_seconds;
        CallbackQueue::Post(0, [alive, form_shown = std::move(form_shown)] {
            if (alive.lock() && form_shown) form_shown();
        });
    }
    CallbackQueue::Post(seconds, [alive, done = std::move(done)] {
        if (alive.lock() && done) done(std::nullopt);
    });
}

std::function<void()> ScriptedAds::Present(AdFormat /*format*/, const std::string& /*unit_id*/,
                                           const FormatScript& script, Closed closed) {
    if (script.show == ShowAnswer::NeverCloses) return {};
    // Ask has nobody to ask here, so it counts as earned.
    const bool earned = script.show == ShowAnswer::Earned || script.show == ShowAnswer::Ask;
    CallbackQueue::Post(script.show_seconds, [earned, closed = std::move(closed)] { closed(earned); });
    // An empty action means there is nothing to take down early. If the ad is destroyed first, the
    // posted close still runs and the ad ignores it.
    return {};
}

void ScriptedAds::ShowPrivacyOptionsForm(std::function<void(ConsentError)> done) {
    ConsentError error;
    if (consent_answer == ConsentAnswer::Error) {
        error = "privacy options are not available";
    } else {
        // Counted when requested, before the posted answer runs.
        ++privacy_forms_shown;
    }
    std::weak_ptr<Alive> alive = alive_;
    CallbackQueue::Post(0, [alive, error, done = std::move(done)] {
        if (alive.lock() && done) done(error);
    });
}

void ScriptedAds::Load(AdFormat format, const std::string& unit_id,
                       std::function<void(std::shared_ptr<FullScreenAd>)> done) {
    loads.push_back({format, unit_id});
    // A copy, not the reference Script returns: the ad plays as scripted at the time of the
    // request, even if the test changes the script before the answer.
    const FormatScript script = Script(format);
    if (script.load == LoadAnswer::NeverAnswers) return;
    std::weak_ptr<Alive> alive = alive_;
    CallbackQueue::Post(script.load_seconds, [alive, format, unit_id, script, done = std::move(done)] {
        auto a = alive.lock();
        if (!a) return;
        std::shared_ptr<FullScreenAd> ad;
        if (script.load == LoadAnswer::Loaded) {
            // The hooks hold the weak token, since the caller may keep the ad longer than this
            // object. After that a show is neither recorded nor presented.
            ad = std::make_shared<ScriptedFullScreenAd>(
                format, unit_id, script,
                [alive](AdFormat f, const std::string& unit, double seconds) {
                    if (auto b = alive.lock()) {
                        b->self->shows.push_back(f);
                        b->self->OnShow(f, unit, seconds);
                    }
                },
                [alive](AdFormat f, const std::string& unit, const FormatScript& s, Closed closed) {
                    auto b = alive.lock();
                    return b ? b->self->Present(f, unit, s, std::move(closed)) : std::function<void()>{};
                });
        }
        // A scripted failure arrives as a null ad, so `done` must check for it.
        if (done) done(std::move(ad));
    });
}

std::shared_ptr<BannerView> ScriptedAds::CreateBanner(const std::string& unit_id) {
    banner_units.push_back(unit_id);
    std::weak_ptr<Alive> alive = alive_;
    auto banner = std::make_shared<ScriptedBanner>(
        [alive] {
            auto a = alive.lock();
            // Once the ads object is gone, the script reads as NeverAnswers and Load on a
            // surviving view does nothing.
            return a ? a->self->Script(AdFormat::Banner) : FormatScript{LoadAnswer::NeverAnswers};
        },
        banner_height,
        [alive](const BannerView& view) {
            if (auto a = alive.lock()) a->self->OnBannerChanged(view);
        });
    // Held weakly: the caller owns the view, and LastBanner returns null once it is released.
    last_banner_ = banner;
    return banner;
}

}  // namespace mx::platform
