/*
 * Loads, caches and reads the text tables, one per region. Get serves a cached table or finds the
 * current language, loads that asset and has Parse build the table; GetString then looks keys up
 * in it. The cache is keyed by region alone, so after a language change Clear must be called
 * before Get loads the new texts.
 */
#include "framework/LocalizationHelper.hpp"

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/LoaderHelper.hpp"

std::string LocalizationHelper::TablePath(std::string_view region, std::string_view file) {
    std::string path(region);
    path += '/';
    path += file;
    path += ".json";
    return path;
}

std::shared_ptr<const LocalizationHelper> LocalizationHelper::Parse(std::string_view text,
                                                                    std::string_view what) {
    // Parsing without exceptions: bad text gives a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        mx::log::Errorf("[Localization] {} is not a JSON object of texts; it counts as missing", what);
        return nullptr;
    }
    auto table = std::make_shared<LocalizationHelper>();
    table->dictionarys.reserve(doc.size());
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            mx::log::Warningf("[Localization] {}: \"{}\" is not a text; skipped", what, key);
            continue;
        }
        table->dictionarys.emplace(key, value.get<std::string>());
    }
    return table;
}

std::shared_ptr<const LocalizationHelper> LocalizationHelper::Get(std::string_view path) {
    const std::string_view region = path.empty() ? kDefaultRegion : path;
    if (auto it = _instances.find(region); it != _instances.end()) return it->second;

    const std::string file = LanguageConfig::CurrentLanguageFile();
    const std::string asset_name = TablePath(region, file);
    std::shared_ptr<const LocalizationHelper> table;
    if (auto asset = LoaderHelper::GetAssetByBroad<mx::TextAsset>(asset_name)) {
        table = Parse(asset->text, asset_name);
    } else {
        mx::log::Warningf("Missing '{}/{}.json', error in 'LocalizationHelper'", region, file);
    }
    if (!table) return std::make_shared<const LocalizationHelper>();
    _instances.emplace(std::string(region), table);
    return table;
}

std::string LocalizationHelper::GetString(std::string_view key, std::string_view defaultVault) const {
    if (key.empty()) return {};
    // The map has no transparent hash, so the lookup needs a real string.
    if (auto it = dictionarys.find(std::string(key)); it != dictionarys.end()) return it->second;
    // For a missing "shop_title" the result is the default if one was given, else "shop_title"
    // itself, which makes the gap visible on screen.
    return std::string(defaultVault.empty() ? key : defaultVault);
}

const mx::Culture& LocalizationHelper::GetCultureInfo() const {
    return mx::Culture::Get(GetString("CultureInfo", "en-US"));
}

std::string LocalizationHelper::GetText(std::string_view table, std::string_view key) {
    return Get(table)->GetString(key, {});
}

void LocalizationHelper::Clear() {
    // Emptied before the event, so that a handler calling Get reloads its table instead of
    // receiving the old one.
    _instances.clear();
    onClear.Invoke();
}
