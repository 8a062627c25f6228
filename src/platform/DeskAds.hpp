#pragma once
// Ads at the desk: scripted from the "ads" section of services.json, with plausible
// load and show times by default. Every full-screen ad is drawn as a test ad
// (DeskAdSheet) that the player closes ("show": "ask", the default) or that plays out as
// scripted; the banner is a "Test banner" bar at the bottom; a consent form is a dialog
// (DeskConsentSheet) whose choice is kept in the data folder. Keys: "start_seconds",
// "consent" ("not_required", "form", "error"), and per format ("banner", "interstitial",
// "rewarded", "app_open") "load" ("loaded", "fails", "never"), "load_seconds", "show"
// ("ask", "earned", "not_earned", "never_closes", "cannot_show"), "show_seconds".

#include <filesystem>

#include "engine/Weak.hpp"
#include "platform/ScriptedAds.hpp"

namespace mx {
class Node;
}

namespace mx::platform {

class DeskAds : public ScriptedAds {
public:
    static constexpr std::string_view kBannerName = "desk_banner";

    explicit DeskAds(const std::filesystem::path& data_dir);
    ~DeskAds() override;

    void LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> done,
                                          std::function<void()> form_shown) override;
    void ShowPrivacyOptionsForm(std::function<void(ConsentError)> done) override;
    std::function<void()> Present(AdFormat format, const std::string& unit_id, const FormatScript& script,
                                  Closed closed) override;

protected:
    void OnShow(AdFormat format, const std::string& unit_id, double seconds) override;
    void OnBannerChanged(const BannerView& banner) override;

private:
    std::filesystem::path data_dir_;
    mx::Weak<mx::Node> banner_bar_;
};

}  // namespace mx::platform
