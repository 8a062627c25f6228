#pragma once
// The title and description of one decoration in every language, an element of
// "solitaire_decorations.xlsx.json".

#include <string>

#include "aquarium/MultiLanguage.hpp"

class DecorationDescribeConfig {
public:
    std::string identifier;
    LanguageTexts title_languages;
    LanguageTexts describe_languages;

    std::string GetTitle() const { return MultiLanguage::Pick(title_languages); }
    std::string GetDescribe() const { return MultiLanguage::Pick(describe_languages); }
};
