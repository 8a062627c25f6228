#pragma once
// Ads at the desk: scripted from the "ads" section of services.json, with plausible
// load and show times by default, and a log line for every ad put on screen (the drawn
// ad screens come later). Keys: "start_seconds", "consent" ("not_required", "form",
// "error"), and per format ("banner", "interstitial", "rewarded", "app_open") "load"
// ("loaded", "fails", "never"), "load_seconds", "show" ("earned", "not_earned",
// "never_closes", "cannot_show"), "show_seconds".

#include <filesystem>

#include "platform/ScriptedAds.hpp"

namespace mx::platform {

class DeskAds : public ScriptedAds {
public:
    explicit DeskAds(const std::filesystem::path& data_dir);

protected:
    void OnShow(AdFormat format, const std::string& unit_id, double seconds) override;
};

}  // namespace mx::platform
