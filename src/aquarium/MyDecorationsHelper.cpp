/*
 * Reads the decoration table and its text document into static lists, answers which decorations
 * the player's level unlocks, and puts their templates into scene nodes. LoadTables fills the
 * lists that the lookups, the placement and the unloading read, so it has to run first.
 * StartByDecorations keeps the background and starts one routine per unlocked decoration of an
 * aquarium. Those routines, like the thumbnail routine, wait for a bundle and only then resolve
 * their target node through a weak handle, as it may be gone by that time.
 */
#include "aquarium/MyDecorationsHelper.hpp"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TableReader.hpp"
#include "engine/Template.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "events/TableAsset.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "screens/LevelRewardHelper.hpp"
#include "screens/MyDirtyHelper.hpp"

namespace {

// Anything but an object gives empty texts, and a value that is not a string is skipped, so one
// bad language does not cost the others.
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
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check turns into nullopt.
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
        // An element without an identifier or texts is still appended, with those fields at their
        // defaults.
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

std::vector<DecorationConfig> MyDecorationsHelper::ParseDecorationConfigs(
    std::string_view text, const std::vector<AquariumConfig>* aquariums) {
    constexpr std::string_view kTable = "decorations_config.csv";
    std::vector<DecorationConfig> configs;
    mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::None, 0, kTable});
    if (reader.LineCount() < 2) return configs;
    // An empty aquarium list counts as none given; otherwise each row would be warned about as
    // belonging to an unknown aquarium.
    const bool check_aquariums = aquariums != nullptr && !aquariums->empty();
    for (std::size_t i = 1; i < reader.LineCount(); ++i) {
        const mx::TableRow row = reader.Row(i);
        if (row.CellCount() < 4) {
            mx::log::Warningf("[Decoration] {} line {}: {} cells, 4 expected", kTable, row.LineNumber(),
                              row.CellCount());
        }
        DecorationConfig config;
        config.identifier = std::string(row.Cell(0));
        config.name = std::string(row.Cell(1));
        config.string_aquarium = std::string(row.Cell(2));
        config.unlock_level = row.Int(3);
        const auto same = [&config](const DecorationConfig& c) { return c.identifier == config.identifier; };
        if (std::any_of(configs.begin(), configs.end(), same)) {
            // One slot, one bundle and one level reward per identifier: the first row is it.
            mx::log::Warningf("[Decoration] {} line {}: decoration {} appears again; the first row is kept",
                              kTable, row.LineNumber(), config.identifier);
            continue;
        }
        if (check_aquariums && std::none_of(aquariums->begin(), aquariums->end(), [&](const AquariumConfig& a) {
                return a.string_aquarium == config.string_aquarium;
            })) {
            mx::log::Warningf("[Decoration] {} line {}: decoration {} belongs to the unknown aquarium \"{}\"; no "
                              "aquarium shows it",
                              kTable, row.LineNumber(), config.identifier, config.string_aquarium);
        }
        configs.push_back(std::move(config));
    }
    return configs;
}

// MyAquariumHelper::aquarium_configs should be filled before this runs, because an empty list
// switches the aquarium check off. When the text document is absent the earlier texts stay, while
// the decoration list is emptied either way.
void MyDecorationsHelper::LoadTables() {
    if (auto json = TableAsset::Text("solitaire_decorations.xlsx.json")) {
        solitaire_decorations_describe = ParseDescribes(*json);
    }
    decoration_configs.clear();
    if (auto text = TableAsset::Text("Assets/Builds/config/decorations_config.csv")) {
        decoration_configs = ParseDecorationConfigs(*text, &MyAquariumHelper::aquarium_configs);
    }
    LevelRewardHelper::StartInitialized(decoration_configs);
}

mx::Routine MyDecorationsHelper::StartInitialized() {
    LoadTables();
    co_await mx::NextFrame{};
}

// The pointer leads into decoration_configs, so it must not be kept across LoadTables or
// ResetForTests, which clear that vector.
const DecorationConfig* MyDecorationsHelper::GetDecorationConfig(std::string_view identifier) {
    for (const DecorationConfig& config : decoration_configs) {
        if (config.identifier == identifier) return &config;
    }
    return nullptr;
}

// Compares names exactly and returns copies in table order, which stay valid when the table is
// read again.
std::vector<DecorationConfig> MyDecorationsHelper::GetDecorationConfigInAquarium(
    std::string_view string_aquarium) {
    std::vector<DecorationConfig> configs;
    for (const DecorationConfig& config : decoration_configs) {
        if (config.string_aquarium == string_aquarium) configs.push_back(config);
    }
    return configs;
}

// Null means either that no text document was read or that it has no such identifier; callers
// cannot tell the two apart.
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
    // With unlock_level 5, player_level 4 passes (4 + 1 >= 5) and player_level 3 does not.
    return GameData::Get().player_level + 1 >= config->unlock_level;
}

int MyDecorationsHelper::GetDecorationCollectedCount(std::string_view string_aquarium) {
    int count = 0;
    for (const DecorationConfig& config : decoration_configs) {
        if (config.string_aquarium == string_aquarium && IsDecorationUnlock(&config)) ++count;
    }
    return count;
}

std::string MyDecorationsHelper::AssetBundleName(std::string_view identifier) {
    return "decoration_" + std::string(identifier) + ".assetbundle";
}

// Unlike the bundle name this has no underscore: identifier "7" gives slot "decoration7" but
// bundle "decoration_7.assetbundle".
std::string MyDecorationsHelper::SlotName(std::string_view identifier) {
    return "decoration" + std::string(identifier);
}

void MyDecorationsHelper::StartByDecorations(mx::Component* host, mx::Node* aquarium_background,
                                             std::string_view string_aquarium) {
    // Stored before the host check, so the background is replaced even when no routine can be
    // started.
    play_aquarium_background = aquarium_background;
    if (!host) {
        mx::log::Warning("[Decoration] no routine host; no decoration is placed");
        return;
    }
    // Each routine receives its own copy of the config, since this temporary list is gone when the
    // loop ends and the routines are still waiting.
    for (const DecorationConfig& config : GetDecorationConfigInAquarium(string_aquarium))
        if (IsDecorationUnlock(&config)) host->StartRoutine(InstantiateDecoration(config, false));
}

mx::Routine MyDecorationsHelper::InstantiateDecoration(DecorationConfig config, bool play_anim) {
    co_await mx::NextFrame{};
    const std::string bundle = AssetBundleName(config.identifier);
    // Starts false and is shared with the loader; it is read after the wait to tell whether the
    // bundle can be used.
    auto there = std::make_shared<bool>(false);
    {
        // A named routine, not a temporary inside the co_await expression; the block destroys it
        // as soon as the wait is over.
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kBundleWaitSeconds, there);
        co_await load;
    }
    // Resolved after the wait, so if another background was stored meanwhile, the slot is looked
    // for in that one.
    mx::Node* background = play_aquarium_background.Get();
    if (!background) {
        mx::log::Warningf("[Decoration] {}: no aquarium background to stand in", config.identifier);
        co_return;
    }
    mx::Node* slot = background->Find(SlotName(config.identifier));
    if (!slot) {
        mx::log::Warningf("[Decoration] {}: the background has no slot {}; it is not placed", config.identifier,
                          SlotName(config.identifier));
        co_return;
    }
    const std::string template_name = config.identifier + ".prefab";
    // The load placed it already when a queued level-up gets here after it.
    if (slot->Find(config.identifier + "(Clone)")) co_return;
    std::shared_ptr<const mx::Template> model;
    if (*there) model = LoaderHelper::GetAsset<mx::Template>(std::vector<std::string>{bundle}, template_name);
    if (!model) {
        mx::log::Warningf("[Decoration] {}: no {} in {}; it is not placed", config.identifier, template_name, bundle);
        co_return;
    }
    mx::Node* decoration = model->Instantiate(slot);
    MyDirtyHelper::UpdateLayer(decoration, kLayer);
    decoration->position = {0, 0, 0};
    decoration->scale = {1, 1, 1};
    if (!play_anim) co_return;
    mx::Weak<mx::Node> weak(decoration);
    // Shrunk before the first wait, so the full-size decoration does not show during the half
    // second of delay. Growing takes 0.3 and settling 0.15 seconds, so the routine ends about 0.95
    // seconds after placing it.
    decoration->scale = {0, 0, 0};
    co_await mx::WaitSeconds(0.5);
    // The node may be destroyed during a wait, so the weak handle is asked again before each
    // tween.
    if (mx::Node* d = weak.Get()) mx::DOScale(d, 1.1f, 0.3f);
    co_await mx::WaitSeconds(0.3);
    if (mx::Node* d = weak.Get()) mx::DOScale(d, 1.f, 0.15f);
    co_await mx::WaitSeconds(0.15);
}

mx::Routine MyDecorationsHelper::CreateDecorationThumbnail(std::string identifier, mx::Node* parent,
                                                           std::function<void(mx::Node*)> callback,
                                                           mx::Vec3 pos) {
    mx::Weak<mx::Node> holder(parent);
    const std::string bundle = AssetBundleName(identifier);
    auto there = std::make_shared<bool>(false);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle, kBundleWaitSeconds, there);
        co_await load;
    }
    mx::Node* into = holder.Get();
    if (!into || into->IsPendingDestroy()) co_return;
    std::shared_ptr<const mx::Template> model;
    if (*there) {
        const std::vector<std::string> in_bundle{bundle};
        model = LoaderHelper::GetAsset<mx::Template>(in_bundle, identifier + "_thumbnail.prefab");
        if (!model) model = LoaderHelper::GetAsset<mx::Template>(in_bundle, identifier + ".prefab");
    }
    if (!model) {
        mx::log::Warningf("[Decoration] {}: no picture in {}; none is shown", identifier, bundle);
        co_return;
    }
    mx::Node* picture = model->Instantiate(into);
    picture->SetAsFirstSibling();
    picture->scale = {1, 1, 1};
    picture->position = pos;
    // Called last, so the callback sees the final place and scale and may change them.
    if (callback) callback(picture);
}

void MyDecorationsHelper::DestoryAssetBundles() {
    std::vector<std::string> bundles;
    for (const DecorationConfig& config : decoration_configs) bundles.push_back(AssetBundleName(config.identifier));
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
}

void MyDecorationsHelper::DestoryAssetbundlesWithDecoration() {
    std::vector<std::string> bundles;
    // Unlocked decorations are left out because StartByDecorations places those in the background,
    // and unloading would take their assets away.
    for (const DecorationConfig& config : GetDecorationConfigInAquarium(GameData::Get().play_string_aquarium))
        if (!IsDecorationUnlock(&config)) bundles.push_back(AssetBundleName(config.identifier));
    AssetbundleHelper::UnloadAssetBundles(bundles, true);
}

void MyDecorationsHelper::ResetForTests() {
    decoration_configs.clear();
    solitaire_decorations_describe.reset();
    play_aquarium_background.Reset();
}
