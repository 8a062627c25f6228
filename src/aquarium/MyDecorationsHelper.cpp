#include "aquarium/MyDecorationsHelper.hpp"

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/Placeholder.hpp"
#include "events/TableAsset.hpp"
#include "screens/LevelRewardHelper.hpp"

namespace {

LanguageTexts ReadLanguageObject(const nlohmann::ordered_json& object) {
    LanguageTexts texts;
    if (!object.is_object()) return texts;
    for (const auto& [language, text] : object.items()) {
        if (text.is_string()) MultiLanguage::Add(texts, language, text.get<std::string>());
    }
    return texts;
}

}  // namespace

std::optional<std::vector<DecorationDescribeConfig>> MyDecorationsHelper::ParseDescribes(
    std::string_view json) {
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        mx::log::Error(
            "[Decoration] solitaire_decorations.xlsx.json is not a JSON array; no decoration has a text");
        return std::nullopt;
    }
    std::vector<DecorationDescribeConfig> describes;
    for (const auto& element : document) {
        if (!element.is_object()) {
            mx::log::Warning(
                "[Decoration] solitaire_decorations.xlsx.json: an element is not an object; skipped");
            continue;
        }
        DecorationDescribeConfig describe;
        if (auto it = element.find("identifier"); it != element.end() && it->is_string()) {
            describe.identifier = it->get<std::string>();
        }
        if (auto it = element.find("title"); it != element.end())
            describe.title_languages = ReadLanguageObject(*it);
        if (auto it = element.find("describe"); it != element.end()) {
            describe.describe_languages = ReadLanguageObject(*it);
        }
        describes.push_back(std::move(describe));
    }
    return describes;
}

std::vector<DecorationConfig> MyDecorationsHelper::ParseDecorationConfigs(std::string_view text) {
    std::vector<DecorationConfig> configs;
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, "decorations_config.csv"});
    if (reader.LineCount() < 2) return configs;
    for (std::size_t i = 1; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        if (row.CellCount() < 4) {
            mx::log::Warningf("[Decoration] decorations_config.csv line {}: {} cells, 4 expected", i,
                              row.CellCount());
        }
        DecorationConfig config;
        config.identifier = std::string(row.Cell(0));
        config.name = std::string(row.Cell(1));
        config.string_aquarium = std::string(row.Cell(2));
        config.unlock_level = row.Int(3);
        configs.push_back(std::move(config));
    }
    return configs;
}

void MyDecorationsHelper::LoadTables() {
    if (auto json = TableAsset::Text("solitaire_decorations.xlsx.json")) {
        solitaire_decorations_describe = ParseDescribes(*json);
    }
    decoration_configs.clear();
    if (auto text = TableAsset::Text("Assets/Builds/config/decorations_config.csv")) {
        decoration_configs = ParseDecorationConfigs(*text);
    }
    LevelRewardHelper::StartInitialized(decoration_configs);
}

mx::Routine MyDecorationsHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

const DecorationConfig* MyDecorationsHelper::GetDecorationConfig(std::string_view identifier) {
    for (const DecorationConfig& config : decoration_configs) {
        if (config.identifier == identifier) return &config;
    }
    return nullptr;
}

std::vector<DecorationConfig> MyDecorationsHelper::GetDecorationConfigInAquarium(
    std::string_view string_aquarium) {
    std::vector<DecorationConfig> configs;
    for (const DecorationConfig& config : decoration_configs) {
        if (config.string_aquarium == string_aquarium) configs.push_back(config);
    }
    return configs;
}

const DecorationDescribeConfig* MyDecorationsHelper::GetDecorationDescribeConfig(
    std::string_view identifier) {
    if (!solitaire_decorations_describe) return nullptr;
    for (const DecorationDescribeConfig& describe : *solitaire_decorations_describe) {
        if (describe.identifier == identifier) return &describe;
    }
    return nullptr;
}

bool MyDecorationsHelper::IsDecorationUnlock(const DecorationConfig* config) {
    if (config == nullptr) return false;
    return GameData::Get().player_level + 1 >= config->unlock_level;
}

int MyDecorationsHelper::GetDecorationCollectedCount(std::string_view string_aquarium) {
    int count = 0;
    for (const DecorationConfig& config : decoration_configs) {
        if (config.string_aquarium == string_aquarium && IsDecorationUnlock(&config)) ++count;
    }
    return count;
}

mx::Routine MyDecorationsHelper::CreateDecorationThumbnail(std::string identifier, mx::Node* parent,
                                                           std::function<void(mx::Node*)> callback,
                                                           mx::Vec3 pos) {
    (void)identifier;
    (void)parent;
    (void)callback;
    (void)pos;
    Placeholder::WarnOnce("MyDecorationsHelper::CreateDecorationThumbnail");
    co_return;
}

void MyDecorationsHelper::ResetForTests() {
    decoration_configs.clear();
    solitaire_decorations_describe.reset();
}
