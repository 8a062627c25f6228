#pragma once
// The offered languages, in the order the language screen lists them ("languages.json",
// member "Configs"), and the rule that picks the current one: the preference "Language"
// (a plain text, not Base64), else the device's system language; the first item of that
// file name, else the "English" item, else the first item. Read anew on every call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/JsonConfig.hpp"
#include "framework/LanguageItemConfig.hpp"

class LanguageConfig : public JsonConfig<LanguageConfig> {
public:
    static constexpr std::string_view kFileName = "languages.json";
    static constexpr std::string_view kPreferenceKey = "Language";
    static constexpr std::string_view kFallbackLanguage = "English";

    std::vector<LanguageItemConfig> Configs;

    // Nothing (after an error line) when the list is missing or unreadable.
    static std::optional<LanguageConfig> GetLanguageConfig();
    // The current item; nothing only for an empty list.
    std::optional<LanguageItemConfig> GetLanguageItemConfig() const;
    // FileName of the current item; "English" for an empty list.
    std::string GetLanguageFile() const;

    // GetLanguageConfig().GetLanguageFile(), and "English" when there is no list.
    static std::string CurrentLanguageFile();
    // The device's system language, the generic "Chinese" read as "ChineseSimplified".
    static std::string SystemLanguage();
};

// Unknown members and items that are not objects are skipped with a warning; a member of
// the wrong kind reads empty.
void from_json(const nlohmann::ordered_json& j, LanguageConfig& config);
