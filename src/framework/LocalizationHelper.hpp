#pragma once
// The key-to-text table of one region in the current language ("normal_regions/English.json"),
// loaded on the first Get of the region and cached until Clear. Tables are immutable once
// made; Get hands out shared handles, so a held table outlives a Clear. A missing or
// unreadable table reads empty, is not cached, and is looked for again next time (a bundle
// may bring it later). Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Culture.hpp"
#include "framework/HandlerList.hpp"

class LocalizationHelper {
public:
    static constexpr std::string_view kDefaultRegion = "normal_regions";

    std::unordered_map<std::string, std::string> dictionarys;

    // The table of a region (empty: "normal_regions") in the current language.
    static std::shared_ptr<const LocalizationHelper> Get(std::string_view path = {});

    // "" for an empty key (even when the table has one); the table's text; else the default
    // when not empty; else the key itself.
    std::string GetString(std::string_view key, std::string_view defaultVault = {}) const;
    // The culture named by the table's "CultureInfo" (en-US when absent or unknown).
    const mx::Culture& GetCultureInfo() const;

    // Get(table).GetString(key, ""): the text, or the key itself when missing.
    static std::string GetText(std::string_view table, std::string_view key);

    // Empties the cache, then raises onClear: later Gets load in the language current then.
    static void Clear();
    static inline HandlerList<> onClear;

    // The text asset a region's table is read from: "{region}/{file}.json".
    static std::string TablePath(std::string_view region, std::string_view file);
    // A table from the text of its document; nothing (after an error line naming `what`)
    // when it is not a JSON object. Members that are not texts are skipped with a warning.
    static std::shared_ptr<const LocalizationHelper> Parse(std::string_view text, std::string_view what);

private:
    static inline std::map<std::string, std::shared_ptr<const LocalizationHelper>, std::less<>> _instances;
};
