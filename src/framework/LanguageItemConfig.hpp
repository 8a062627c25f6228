#pragma once
// One offered language as "languages.json" lists it: the name the language screen shows,
// the file name of its text tables (the engine's name of a system language) and the asset
// name of its icon.

#include <string>

struct LanguageItemConfig {
    std::string Title;
    std::string FileName;
    std::string SpritePath;
    bool operator==(const LanguageItemConfig&) const = default;
};
