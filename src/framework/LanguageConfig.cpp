/*
 * Turns the language list's JSON into records and picks the current language from them.
 * GetLanguageConfig loads the asset through the JsonConfig base, whose parse calls from_json here;
 * the choice then weighs the stored preference and the device language against the list. Nothing
 * is cached, so a changed preference shows on the next call.
 */
#include "framework/LanguageConfig.hpp"

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "platform/DeviceProfile.hpp"

namespace {

std::string Text(const nlohmann::ordered_json& item, const char* key, std::size_t index) {
    auto it = item.find(key);
    if (it == item.end()) return {};
    if (!it->is_string()) {
        mx::log::Warningf("[Localization] languages.json: item {} \"{}\" is not a text; read as empty", index,
                          key);
        return {};
    }
    return it->get<std::string>();
}

}  // namespace

void from_json(const nlohmann::ordered_json& j, LanguageConfig& config) {
    // The throws here are caught by JsonConfig::Parse, which logs them and returns nothing.
    if (!j.is_object()) throw std::runtime_error("the document is not an object");
    config.Configs.clear();
    for (const auto& [key, value] : j.items()) {
        if (key != "Configs")
            mx::log::Warningf("[Localization] languages.json: unknown member \"{}\" skipped", key);
    }
    auto configs = j.find("Configs");
    // A missing list is no error: the record is valid but empty, and the callers fall back to
    // English.
    if (configs == j.end()) return;
    if (!configs->is_array()) throw std::runtime_error("\"Configs\" is not a list");
    std::size_t index = 0;
    for (const auto& item : *configs) {
        if (!item.is_object()) {
            // The index is advanced here because the continue skips the increment at the end of
            // the loop; warnings thus keep naming the item's position in the file.
            mx::log::Warningf("[Localization] languages.json: item {} is not an object; skipped", index++);
            continue;
        }
        for (const auto& [key, value] : item.items()) {
            if (key != "Title" && key != "FileName" && key != "SpritePath")
                mx::log::Warningf("[Localization] languages.json: item {} unknown member \"{}\" skipped",
                                  index, key);
        }
        config.Configs.push_back(
            {Text(item, "Title", index), Text(item, "FileName", index), Text(item, "SpritePath", index)});
        ++index;
    }
}

std::optional<LanguageConfig> LanguageConfig::GetLanguageConfig() {
    std::optional<LanguageConfig> config = Get(kFileName);
    if (!config)
        mx::log::Errorf("[Localization] {} is missing or unreadable; {} is used", kFileName,
                        kFallbackLanguage);
    return config;
}

std::string LanguageConfig::SystemLanguage() {
    std::string s = mx::platform::DeviceProfile::Current().system_language;
    return s == "Chinese" ? "ChineseSimplified" : s;
}

std::optional<LanguageItemConfig> LanguageConfig::GetLanguageItemConfig() const {
    std::string lang;
    if (mx::PreferenceStore* store = mx::PreferenceStore::Current()) lang = store->GetString(kPreferenceKey);
    // The device language counts only when no preference is stored. A stored "French" that the
    // list lacks goes on to the English item, not to the device language.
    if (lang.empty()) lang = SystemLanguage();
    for (const auto& item : Configs) {
        if (item.FileName == lang) return item;
    }
    for (const auto& item : Configs) {
        if (item.FileName == kFallbackLanguage) return item;
    }
    // A list without English: its first language rather than none at all.
    if (!Configs.empty()) return Configs.front();
    return std::nullopt;
}

std::string LanguageConfig::GetLanguageFile() const {
    auto item = GetLanguageItemConfig();
    // With an empty list there is no item, yet callers still get a file name to build a path from.
    return item ? item->FileName : std::string(kFallbackLanguage);
}

std::string LanguageConfig::CurrentLanguageFile() {
    auto config = GetLanguageConfig();
    return config ? config->GetLanguageFile() : std::string(kFallbackLanguage);
}
