/*
 * Works out what device the game should believe it runs on and keeps one profile for the whole
 * process. Detect fills a profile from the machine, the window and the session's locale, then lets
 * device.json replace single values, so a desktop can pose as a given phone. It only returns the
 * result: Current shows it after the caller passes it to Set. Until then Current gives the default
 * profile, with zero sizes and language "Unknown".
 */
#include "platform/DeviceProfile.hpp"

#include <sys/utsname.h>

#include <mutex>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"

namespace mx::platform {

namespace {

// Made on first use, so it exists even when a static initializer elsewhere asks for the profile
// early.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

DeviceProfile& Stored() {
    static DeviceProfile p;
    return p;
}

// A positive whole number member, or the fallback (warned when present but unusable).
int ReadSize(const nlohmann::json& doc, const char* key, int fallback, int min) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    // The type is checked before the value is read, so a text cannot throw, and the range is
    // checked as long long before narrowing to int. 1080.0 is refused because it parses as a
    // floating-point number; with a minimum of 1, so is 0.
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > 100000) {
        log::Warningf("[Device] device.json: \"{}\" is not a whole number from {} to 100000; {} used", key,
                      min, fallback);
        return fallback;
    }
    return static_cast<int>(it->get<long long>());
}

// The first preferred locale of the desktop session, as (language, country).
std::pair<std::string, std::string> PreferredLocale() {
    std::pair<std::string, std::string> out;
    // SDL may return null, and an entry may have a language but no country, which then stays
    // empty. The strings belong to SDL's block, so they are copied before it is freed.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            out.first = locales[0].language;
            if (locales[0].country) out.second = locales[0].country;
        }
        SDL_free(locales);
    }
    return out;
}

}  // namespace

std::string DeviceProfile::SystemLanguageOf(std::string_view language, std::string_view country) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},       {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},         {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
        {"eu", "Basque"},        {"fi", "Finnish"},    {"fo", "Faroese"},    {"fr", "French"},
        {"he", "Hebrew"},        {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},
        {"it", "Italian"},       {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"},
        {"lv", "Latvian"},       {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
        {"no", "Norwegian"},     {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},       {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    // Chinese is settled before the table because it alone depends on the country: "zh" with "TW"
    // gives "ChineseTraditional", "zh" with "CN" or nothing gives "Chinese".
    if (FileHelper::EqualsIgnoreCase(language, "zh")) {
        for (std::string_view traditional : {"Hant", "TW", "HK"}) {
            if (FileHelper::EqualsIgnoreCase(country, traditional)) return "ChineseTraditional";
        }
        return "Chinese";
    }
    // The whole code must match, ignoring case: "EN" finds "English", but a joined "en-US" ends as
    // "Unknown". Several codes share a name, such as "nb", "nn" and "no".
    for (const auto& [code, name] : kNames) {
        if (FileHelper::EqualsIgnoreCase(language, code)) return std::string(name);
    }
    return "Unknown";
}

DeviceProfile DeviceProfile::Detect(const std::filesystem::path& data_dir, std::optional<int> memory_override,
                                    int window_width, int window_height) {
    DeviceProfile p;
    // Memory comes from the override or SDL alone; no key in device.json changes it.
    p.memory_mb = memory_override ? *memory_override : SDL_GetSystemRAM();
    struct utsname name {};
    // uname returns 0 on success, giving for example "Desktop x86_64".
    p.model = std::string("Desktop ") + (::uname(&name) == 0 ? name.machine : "unknown");
    p.screen_width = window_width;
    p.screen_height = window_height;
    const auto [language, country] = PreferredLocale();
    p.system_language = SystemLanguageOf(language, country);

    const auto file = data_dir / "device.json";
    std::string text;
    // An empty folder is ruled out first, because the path would then be a plain "device.json"
    // looked up in the working directory.
    if (!data_dir.empty() && FileHelper::ReadBytes(file, 64 * 1024, text)) {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            log::Errorf("[Device] {} is not a JSON object; the desktop profile is used", file.string());
        } else {
            if (auto it = doc.find("model"); it != doc.end()) {
                // An empty text is treated like a wrong type: it is warned about and the detected
                // model stays.
                if (it->is_string() && !it->get<std::string>().empty()) {
                    p.model = it->get<std::string>();
                } else {
                    log::Warningf("[Device] device.json: \"model\" is not a text; \"{}\" used", p.model);
                }
            }
            // Each size falls back on its own. With a 720x1280 window and a file that gives only
            // "screen_height": 2400, the profile becomes 720x2400.
            p.screen_width = ReadSize(doc, "screen_width", p.screen_width, 1);
            p.screen_height = ReadSize(doc, "screen_height", p.screen_height, 1);
            p.safe_area_top = ReadSize(doc, "safe_area_top", 0, 0);
            p.graphics_memory_mb = ReadSize(doc, "graphics_memory_mb", 0, 0);
            // The text is taken as written and does not pass through SystemLanguageOf, so the file
            // must hold the English name: "French", not "fr".
            if (auto it = doc.find("system_language"); it != doc.end()) {
                if (it->is_string() && !it->get<std::string>().empty()) {
                    p.system_language = it->get<std::string>();
                } else {
                    log::Warningf("[Device] device.json: \"system_language\" is not a text; \"{}\" used",
                                  p.system_language);
                }
            }
        }
    }
    log::Infof("[Device] {} MB, \"{}\", {}x{}, safe area top {}, language {}", p.memory_mb, p.model,
               p.screen_width, p.screen_height, p.safe_area_top, p.system_language);
    return p;
}

const DeviceProfile& DeviceProfile::Current() {
    std::lock_guard lock(Mutex());
    return Stored();
}

void DeviceProfile::Set(DeviceProfile profile) {
    std::lock_guard lock(Mutex());
    Stored() = std::move(profile);
}

}  // namespace mx::platform
