#pragma once
// Ads and consent that tests script, format by format: a load succeeds, fails or never
// answers after some real seconds; a show earns the reward, closes without it, never
// closes or cannot start. The start and the consent steps are scripted the same way.
// Everything asked of it is recorded.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdService.hpp"

namespace mx::platform {

class ScriptedAds : public AdService {
public:
    enum class StartAnswer { Started, NeverAnswers };
    enum class ConsentAnswer { NotRequired, FormShown, Error, NeverAnswers };
    enum class LoadAnswer { Loaded, Fails, NeverAnswers };
    // Ask: a person closes it (the desk's test ad); scripted, it plays as Earned.
    enum class ShowAnswer { Earned, NotEarned, NeverCloses, CannotShow, Ask };

    struct FormatScript {
        LoadAnswer load = LoadAnswer::Loaded;
        double load_seconds = 0;
        ShowAnswer show = ShowAnswer::Earned;  // full-screen formats other than rewarded just close
        double show_seconds = 0;
    };

    struct LoadRecord {
        AdFormat format;
        std::string unit_id;
    };

    ScriptedAds();
    ~ScriptedAds() override;

    void SetMediationAdaptersEnabled(bool enabled) override { mediation_enabled = enabled; }
    void Start(std::function<void()> done) override;
    void SetAppVolume(float volume) override { app_volume = volume; }
    void RequestConsentInfoUpdate(bool under_age_of_consent, std::function<void(ConsentError)> done) override;
    void LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> done,
                                          std::function<void()> form_shown) override;
    void ShowPrivacyOptionsForm(std::function<void(ConsentError)> done) override;
    void Load(AdFormat format, const std::string& unit_id,
              std::function<void(std::shared_ptr<FullScreenAd>)> done) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unit_id) override;

    FormatScript& Script(AdFormat format) { return scripts_[static_cast<std::size_t>(format)]; }

    // Script.
    StartAnswer start_answer = StartAnswer::Started;
    double start_seconds = 0;
    ConsentAnswer consent_answer = ConsentAnswer::NotRequired;
    double consent_form_seconds = 0;  // how long a shown consent form stays up
    float banner_height = 150;

    // What happened.
    bool mediation_enabled = true;
    float app_volume = 1;
    int starts = 0;
    bool under_age_tag = true;  // as last passed to the consent update
    int consent_forms_shown = 0;
    int privacy_forms_shown = 0;
    std::vector<LoadRecord> loads;
    std::vector<AdFormat> shows;
    std::vector<std::string> banner_units;  // one per banner view created
    std::size_t LoadCount(AdFormat format) const;
    // The last banner view made, or null.
    std::shared_ptr<BannerView> LastBanner() const { return last_banner_.lock(); }

    // How a shown full-screen ad plays out. `closed(earned)` is called once when it goes
    // (earned: the reward was earned during the show); the action returned, when there is
    // one, takes it off the screen at once (the ad was destroyed while showing). Here: it
    // closes after show_seconds as scripted, or never.
    using Closed = std::function<void(bool earned)>;
    virtual std::function<void()> Present(AdFormat format, const std::string& unit_id, const FormatScript& script,
                                          Closed closed);

protected:
    // Told when a full-screen ad starts showing and for how long (the desk logs it).
    virtual void OnShow(AdFormat /*format*/, const std::string& /*unit_id*/, double /*seconds*/) {}
    // Told whenever a banner view is shown, hidden, loaded or fails to load.
    virtual void OnBannerChanged(const BannerView& /*banner*/) {}

private:
    struct Alive;
    std::shared_ptr<Alive> alive_;
    std::array<FormatScript, 4> scripts_{};
    std::weak_ptr<BannerView> last_banner_;
};

}  // namespace mx::platform
