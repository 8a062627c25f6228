/*
 * Plays the ad service from a settings script, with drawn sheets in place of real ads. The
 * constructor fills the scripts and the consent answer that the base class works from; Present
 * turns a script into a DeskAdSheet mode, and OnBannerChanged keeps one bar in step with the
 * banner. The consent calls either go to the base class or open a DeskConsentSheet. Answers from
 * the sheets are posted to CallbackQueue, so callers hear of them at a later pump and not from
 * inside a button press or an Update.
 */
#include "platform/DeskAds.hpp"

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "platform/CallbackQueue.hpp"
#include "platform/DeskAdSheet.hpp"
#include "platform/DeskConsentSheet.hpp"
#include "platform/DeskSettings.hpp"
#include "platform/DeskSheet.hpp"
#include "platform/DeviceProfile.hpp"

namespace mx::platform {

namespace {

// An unknown word is warned about and replaced by the fallback, so a typing error in the settings
// does not stop the start.
ScriptedAds::LoadAnswer LoadFrom(const std::string& text, ScriptedAds::LoadAnswer fallback) {
    if (text == "loaded") return ScriptedAds::LoadAnswer::Loaded;
    if (text == "fails") return ScriptedAds::LoadAnswer::Fails;
    if (text == "never") return ScriptedAds::LoadAnswer::NeverAnswers;
    log::Warningf("[DeskAds] unknown load answer \"{}\"", text);
    return fallback;
}

ScriptedAds::ShowAnswer ShowFrom(const std::string& text, ScriptedAds::ShowAnswer fallback) {
    if (text == "earned") return ScriptedAds::ShowAnswer::Earned;
    if (text == "not_earned") return ScriptedAds::ShowAnswer::NotEarned;
    if (text == "never_closes") return ScriptedAds::ShowAnswer::NeverCloses;
    if (text == "cannot_show") return ScriptedAds::ShowAnswer::CannotShow;
    if (text == "ask") return ScriptedAds::ShowAnswer::Ask;
    log::Warningf("[DeskAds] unknown show answer \"{}\"", text);
    return fallback;
}

}  // namespace

DeskAds::DeskAds(const std::filesystem::path& data_dir) : data_dir_(data_dir) {
    const nlohmann::json ads = DeskSettings::Section(data_dir, "ads");
    start_seconds = DeskSettings::Number(ads, "start_seconds", 0.3);
    const std::string consent = DeskSettings::Text(ads, "consent", "not_required");
    if (consent == "error") {
        consent_answer = ConsentAnswer::Error;
    } else if (consent == "form") {
        // "form" means a form may be needed; whether one appears is settled at the request, by
        // looking for a stored choice.
        consent_answer = ConsentAnswer::FormShown;
    } else {
        if (consent != "not_required") log::Warningf("[DeskAds] unknown consent answer \"{}\"", consent);
        consent_answer = ConsentAnswer::NotRequired;
    }
    // The seconds here are the defaults when the settings give no "show_seconds": 3 for an
    // interstitial, 5 for a rewarded ad.
    const struct {
        AdFormat format;
        double show_seconds;
    } formats[] = {
        {AdFormat::Banner, 0}, {AdFormat::Interstitial, 3}, {AdFormat::Rewarded, 5}, {AdFormat::AppOpen, 3}};
    for (const auto& f : formats) {
        auto it = ads.find(std::string(AdFormatName(f.format)));
        // A missing section, or one that is not an object, is read as an empty one, so each key
        // below takes its default: loaded after 1 s, then closed by the player.
        const nlohmann::json section = it != ads.end() && it->is_object() ? *it : nlohmann::json::object();
        FormatScript& script = Script(f.format);
        script.load = LoadFrom(DeskSettings::Text(section, "load", "loaded"), LoadAnswer::Loaded);
        script.load_seconds = DeskSettings::Number(section, "load_seconds", 1);
        // A person at the desk closes the test ad; a script says how it plays out.
        script.show = ShowFrom(DeskSettings::Text(section, "show", "ask"), ShowAnswer::Ask);
        script.show_seconds = DeskSettings::Number(section, "show_seconds", f.show_seconds);
    }
}

DeskAds::~DeskAds() {
    // The bar is a root node held weakly, so it does not go with this object by itself. If it was
    // destroyed earlier, the weak reference is empty and nothing happens.
    if (Node* bar = banner_bar_.Get()) mx::Destroy(bar);
}

void DeskAds::OnShow(AdFormat format, const std::string& unit_id, double seconds) {
    log::Infof("[DeskAds] {} ad \"{}\" on screen for {} s", AdFormatName(format), unit_id, seconds);
}

// Shows the sheet and returns the function that takes it down without an answer. That function
// holds the sheet weakly, so calling it after the ad has closed does nothing.
std::function<void()> DeskAds::Present(AdFormat format, const std::string& unit_id, const FormatScript& script,
                                       Closed closed) {
    DeskAdSheet::Mode mode = DeskAdSheet::Mode::Ask;
    switch (script.show) {
        case ShowAnswer::Ask:
            break;
        case ShowAnswer::Earned:
            mode = DeskAdSheet::Mode::CloseEarned;
            break;
        case ShowAnswer::NotEarned:
        // Both end with earned false: the sheet closes itself after the show time.
        case ShowAnswer::CannotShow:
            mode = DeskAdSheet::Mode::CloseNotEarned;
            break;
        case ShowAnswer::NeverCloses:
            mode = DeskAdSheet::Mode::NeverCloses;
            break;
    }
    // An ad closed by the player is answered through the queue, as the service answers.
    DeskAdSheet* sheet = DeskAdSheet::Show(format, unit_id, script.show_seconds, mode, [closed](bool earned) {
        CallbackQueue::Post(0, [closed, earned] { closed(earned); });
    });
    Weak<DeskAdSheet> weak(sheet);
    return [weak] {
        if (DeskAdSheet* s = weak.Get()) s->Dismiss();
    };
}

void DeskAds::OnBannerChanged(const BannerView& banner) {
    // All three must hold. A banner that is loaded but hidden, or visible but still without a
    // height, leaves the bar off.
    const bool shown = banner.Visible() && banner.Loaded() && banner.HeightInPixels() > 0;
    Node* bar = banner_bar_.Get();
    if (!shown) {
        // The bar is hidden and kept, so the next showing reuses its nodes.
        if (bar) bar->SetActive(false);
        return;
    }
    if (!bar) {
        using namespace desksheet;
        // Below the sheets, above every screen; it takes no touches, as an ad view over the
        // game takes only its own.
        bar = Node::Create(std::string(kBannerName));
        bar->persistent = true;
        auto* canvas = bar->AddComponent<Canvas>();
        canvas->sorting_order = 32766;
        bar->AddComponent<CanvasScaler>();
        Node* strip = Box("strip", bar, {0, 0}, {0, 100}, {0.93f, 0.93f, 0.9f, 1});
        // Both anchors lie on the bottom edge, across the full width, and the pivot is at the
        // strip's bottom, so a change of size.y makes it grow upwards.
        strip->anchor_min = {0, 0};
        strip->anchor_max = {1, 0};
        strip->pivot = {0.5f, 0};
        strip->GetComponent<Image>()->raycast_target = false;
        Text("label", strip, {0, 0}, {900, 60}, "Test banner", 40, kMuted, TextAnchor::MiddleCenter);
        // Stored once the bar is complete; later calls skip the building and just adjust the
        // height.
        banner_bar_ = bar;
    }
    // The banner's height is in the device's pixels; the bar stands in reference units.
    const int device_height = std::max(1, DeviceProfile::Current().screen_height);
    if (Node* strip = bar->Find("strip")) {
        // A banner of 150 pixels on a screen 2400 pixels high takes 1/16 of the reference height.
        // It is worked out at each showing, so a new banner size or device profile is followed.
        strip->size.y = banner.HeightInPixels() * static_cast<float>(App::kReferenceHeight) / device_height;
        if (Label* label = strip->Find("label") ? strip->Find("label")->GetComponent<Label>() : nullptr)
            label->node()->size.y = strip->size.y * 0.8f;
        strip->position = {0, -App::kReferenceHeight / 2.f, 0};
    }
    bar->SetActive(true);
}

// Takes one of three ways: the base class answers for NotRequired and Error, a stored choice
// finishes without a form, and otherwise the dialog asks. In the last two, done gets an empty
// error from the queue.
void DeskAds::LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> done,
                                               std::function<void()> form_shown) {
    if (consent_answer != ConsentAnswer::FormShown) {
        ScriptedAds::LoadAndShowConsentFormIfRequired(std::move(done), std::move(form_shown));
        return;
    }
    if (DeskConsentSheet::StoredChoice(data_dir_)) {
        // Asked before: the consent service applies the stored choice without a form.
        CallbackQueue::Post(0, [done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    // Counted here, after the early returns, so the number covers forms really put up by this
    // call.
    ++consent_forms_shown;
    DeskConsentSheet::Show(data_dir_, std::nullopt, [done = std::move(done)] {
        CallbackQueue::Post(0, [done] {
            if (done) done(std::nullopt);
        });
    });
    // Called straight away, with the dialog up. It comes before done, which has to wait for a
    // choice and then for a pump.
    if (form_shown) form_shown();
}

void DeskAds::ShowPrivacyOptionsForm(std::function<void(ConsentError)> done) {
    if (consent_answer == ConsentAnswer::Error) {
        ScriptedAds::ShowPrivacyOptionsForm(std::move(done));
        return;
    }
    ++privacy_forms_shown;
    // The stored choice is looked up afresh and passed on, so the dialog can name it; with none
    // stored it opens with the first-time wording. NotRequired also gets the dialog here, unlike
    // at the start.
    DeskConsentSheet::Show(data_dir_, DeskConsentSheet::StoredChoice(data_dir_), [done = std::move(done)] {
        CallbackQueue::Post(0, [done] {
            if (done) done(std::nullopt);
        });
    });
}

}  // namespace mx::platform
