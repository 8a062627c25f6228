/*
 * Strings come from two sources: GetString asks the remote values first and falls back to the map
 * that StartInitialized fills from the table. Until the table is loaded, or when it is missing,
 * only remote values can answer.
 */
#include "framework/PlatformStringHelper.hpp"

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/PlatformHelper.hpp"
#include "services/FirebaseHelper.hpp"

std::string PlatformStringHelper::TableName() {
    // The platform string GooglePlay gives string_googleplay.csv.
    return "string_" + mx::FileHelper::ToLower(PlatformHelper::GetPlatformString()) + ".csv";
}

mx::Routine PlatformStringHelper::StartInitialized() {
    // The wait comes before the clearing, so strings from an earlier run stay readable until the
    // next frame.
    co_await mx::NextFrame();
    string_configs.clear();
    if (auto table = LoaderHelper::GetAsset<mx::TextAsset>(TableName())) {
        string_configs = ParseStrings(table->text);
    } else {
        mx::log::Warningf("[Platform] {} is missing: platform strings come from remote values only",
                          TableName());
    }
}

std::map<std::string, std::string, std::less<>> PlatformStringHelper::ParseStrings(std::string_view text) {
    std::map<std::string, std::string, std::less<>> configs;
    mx::TableReader reader(text, {mx::EmptyLines::Count, mx::Trim::None, 0, "platform strings"});
    for (std::size_t i = 0; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        // Key and value are the first two cells here, unlike the platform settings, where the
        // first cell is ignored.
        if (row.CellCount() <= 1) continue;
        const std::string key(row.RawCell(0));
        if (!configs.emplace(key, std::string(row.TrimmedCell(1))).second) {
            mx::log::Warningf("[Platform] {} line {}: key \"{}\" appears again; the first value is kept",
                              TableName(), i + 1, key);
        }
    }
    return configs;
}

std::string PlatformStringHelper::GetString(std::string_view string_key) {
    // An empty remote value counts as missing, so it can't blank out a string the table has.
    if (auto remote = FirebaseHelper::GetStringValue(string_key); remote && !remote->empty()) return *remote;
    auto it = string_configs.find(string_key);
    return it == string_configs.end() ? std::string{} : it->second;
}
