#include "platform/DeskAds.hpp"

#include "engine/Log.hpp"
#include "platform/DeskSettings.hpp"

namespace mx::platform {

namespace {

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
    log::Warningf("[DeskAds] unknown show answer \"{}\"", text);
    return fallback;
}

}  // namespace

DeskAds::DeskAds(const std::filesystem::path& data_dir) {
    const nlohmann::json ads = DeskSettings::Section(data_dir, "ads");
    start_seconds = DeskSettings::Number(ads, "start_seconds", 0.3);
    const std::string consent = DeskSettings::Text(ads, "consent", "not_required");
    if (consent == "error") {
        consent_answer = ConsentAnswer::Error;
    } else if (consent == "form") {
        consent_answer = ConsentAnswer::FormShown;
    } else {
        if (consent != "not_required") log::Warningf("[DeskAds] unknown consent answer \"{}\"", consent);
        consent_answer = ConsentAnswer::NotRequired;
    }
    const struct {
        AdFormat format;
        double show_seconds;
    } formats[] = {
        {AdFormat::Banner, 0}, {AdFormat::Interstitial, 3}, {AdFormat::Rewarded, 5}, {AdFormat::AppOpen, 3}};
    for (const auto& f : formats) {
        auto it = ads.find(std::string(AdFormatName(f.format)));
        const nlohmann::json section = it != ads.end() && it->is_object() ? *it : nlohmann::json::object();
        FormatScript& script = Script(f.format);
        script.load = LoadFrom(DeskSettings::Text(section, "load", "loaded"), LoadAnswer::Loaded);
        script.load_seconds = DeskSettings::Number(section, "load_seconds", 1);
        script.show = ShowFrom(DeskSettings::Text(section, "show", "earned"), ShowAnswer::Earned);
        script.show_seconds = DeskSettings::Number(section, "show_seconds", f.show_seconds);
    }
}

void DeskAds::OnShow(AdFormat format, const std::string& unit_id, double seconds) {
    log::Infof("[DeskAds] {} ad \"{}\" on screen for {} s", AdFormatName(format), unit_id, seconds);
}

}  // namespace mx::platform
