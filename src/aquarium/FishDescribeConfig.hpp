#pragma once
// The name and description of one fish in every language, an element of
// "marivexes.xlsx.json", matched to its fish by string_fish.

#include <string>

#include "aquarium/MultiLanguage.hpp"

class FishDescribeConfig {
public:
    std::string string_fish;
    LanguageTexts title_languages;
    LanguageTexts describe_languages;

    std::string GetTitle() const { return MultiLanguage::Pick(title_languages); }
    std::string GetDescribe() const { return MultiLanguage::Pick(describe_languages); }
};
