#pragma once
// A text in several languages, keyed by the language names of the table headers
// ("英语", "简体中文"), in insertion order, each name once. The text shown is the one
// of the player's language, else "英语", else the first one.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using LanguageTexts = std::vector<std::pair<std::string, std::string>>;

class MultiLanguage {
public:
    LanguageTexts multi_languages;

    // The text in the current language, by the rule above; "" for no texts.
    std::string multi_language() const { return Pick(multi_languages); }

    // The rule applied to any map of language name to text.
    static std::string Pick(const LanguageTexts& texts);
    static std::string Pick(const LanguageTexts& texts, std::string_view language);
    // Adds the text unless the name is there already (the first one stays); false then.
    static bool Add(LanguageTexts& texts, std::string_view language, std::string_view text);

    // The player's language name, as the localization table "normal_regions" gives it
    // under "language"; "" until that is wired, which means "英语".
    static std::string CurrentLanguage();
    static void SetLanguageSource(std::function<std::string()> source);

private:
    static inline std::function<std::string()> language_source_;
};
