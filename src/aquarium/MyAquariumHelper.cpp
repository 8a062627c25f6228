/*
 * Turns the catalogue tables into lists, answers lookups on them, and moves fish copies between
 * the collection and the tanks in the saved game. LoadTables fills the lists, and the lookups scan
 * them and hand out pointers that last only until the tables are loaded again. Saved records are
 * made on first request by GetAquariumData, which may move the records already there. PutFish and
 * CollectFish keep a special fish's shared count in step with the count of the single tank. The
 * collection counts are built from those records and decide which reward can be claimed.
 */
#include "aquarium/MyAquariumHelper.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/GameData.hpp"
#include "app/MyStackHelper.hpp"
#include "app/SystemInfoHelper.hpp"
#include "framework/BehaviourScript.hpp"
#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/TableReader.hpp"
#include "events/TableAsset.hpp"
#include "framework/MySceneManager.hpp"
#include "screens/HomeScene.hpp"
#include "screens/LevelRewardHelper.hpp"

namespace {

using mx::TableReader;
using mx::TableRow;

// Line 0 is a header, empty lines are skipped, cells are read as written.
// The catalogue tables' layout, named after the table for its warnings.
constexpr mx::TableLayout CatalogueLayout(std::string_view name) {
    return {mx::EmptyLines::Drop, mx::Trim::None, 0, name};
}

// Only reports the row; the parsers go on to build an entry from it.
void WarnShortRow(std::string_view table, std::size_t line, std::size_t cells, std::size_t needed) {
    mx::log::Warningf("[Aquarium] {} line {}: {} cells, {} expected; the rest read as 0", table, line, cells,
                      needed);
}

// The header's text columns from cell 6 on; a data cell past the header has no name.
void ReadTexts(const TableRow& header, const TableRow& row, std::size_t first, LanguageTexts& texts,
               std::string_view table, std::size_t line) {
    if (row.CellCount() <= first) return;
    for (std::size_t c = first; c < row.CellCount(); ++c) {
        if (c >= header.CellCount()) {
            mx::log::Warningf("[Aquarium] {} line {}: cell {} has no header name; skipped", table, line, c);
            // Cells after this one lie past the header too, so one warning covers the rest of the
            // row.
            break;
        }
        std::string_view language = header.TrimmedCell(c);
        // Text and language are paired by column number: the cell under the header's column 7 gets
        // the name in that column. Add refuses a name already taken, which leaves the earlier
        // column's text in place.
        if (!MultiLanguage::Add(texts, language, row.TrimmedCell(c))) {
            mx::log::Warningf("[Aquarium] {}: language \"{}\" appears twice; the first column is kept", table,
                              language);
        }
    }
}

// The ordered JSON type keeps the languages in document order. That matters because
// MultiLanguage::Pick falls back to the first entry of the list. Anything but an object gives an
// empty list.
LanguageTexts ReadLanguageObject(const nlohmann::ordered_json& object, std::string_view document) {
    LanguageTexts texts;
    if (!object.is_object()) return texts;
    for (const auto& [language, text] : object.items()) {
        if (!text.is_string()) {
            mx::log::Warningf("[Aquarium] {}: text of \"{}\" is not a string; skipped", document, language);
            continue;
        }
        MultiLanguage::Add(texts, language, text.get<std::string>());
    }
    return texts;
}

std::string StringField(const nlohmann::ordered_json& object, const char* key) {
    // A missing key and a value of another type both give "", so get is never called on a value
    // that is not a string.
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// --- parsers ---

std::optional<std::vector<FishDescribeConfig>> MyAquariumHelper::ParseFishDescribes(std::string_view json) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        mx::log::Error("[Aquarium] marivexes.xlsx.json is not a JSON array; no fish has a text");
        return std::nullopt;
    }
    std::vector<FishDescribeConfig> describes;
    for (const auto& element : document) {
        if (!element.is_object()) {
            mx::log::Warning("[Aquarium] marivexes.xlsx.json: an element is not an object; skipped");
            continue;
        }
        // A missing field does not drop the element: the name stays "" and the language lists stay
        // empty.
        FishDescribeConfig describe;
        describe.string_fish = StringField(element, "string_fish");
        if (auto it = element.find("title"); it != element.end()) {
            describe.title_languages = ReadLanguageObject(*it, "marivexes.xlsx.json");
        }
        if (auto it = element.find("describe"); it != element.end()) {
            describe.describe_languages = ReadLanguageObject(*it, "marivexes.xlsx.json");
        }
        describes.push_back(std::move(describe));
    }
    return describes;
}

std::vector<AquariumConfig> MyAquariumHelper::ParseAquariumConfigs(std::string_view text) {
    std::vector<AquariumConfig> configs;
    TableReader reader(text, CatalogueLayout("aquarium_configs.csv"));
    // One line is just the header, so there is nothing to read.
    if (reader.LineCount() < 2) return configs;
    const TableRow header = reader.Row(0);
    for (std::size_t i = 1; i < reader.LineCount(); ++i) {
        const TableRow row = reader.Row(i);
        // A short row is still added, so the list keeps one entry for each data line.
        if (row.CellCount() < 6) WarnShortRow("aquarium_configs.csv", i, row.CellCount(), 6);
        AquariumConfig config;
        config.string_aquarium = std::string(row.Cell(0));
        config.unlock_level = row.Int(1);
        config.total_number = row.Int(2);
        config.fishing_price = row.Int(3);
        config.gashapon_price = row.Int(4);
        config.start_version = std::string(row.Cell(5));
        ReadTexts(header, row, 6, config.multi_languages, "aquarium_configs.csv", i);
        configs.push_back(std::move(config));
    }
    return configs;
}

// Rows with the same trimmed id are gathered into one entry, whether or not they stand together in
// the table. Two rows for one id give one entry with two rewards, in table order. That order is
// the reward numbering CollectionRewardAble counts by, so moving rows renumbers the rewards.
std::map<std::string, AquariumCollectionConfig, std::less<>> MyAquariumHelper::ParseCollectionConfigs(
    std::string_view text) {
    std::map<std::string, AquariumCollectionConfig, std::less<>> collections;
    TableReader reader(text, CatalogueLayout("aquarium_collect_configs.csv"));
    if (reader.LineCount() < 2) return collections;
    for (std::size_t i = 1; i < reader.LineCount(); ++i) {
        const TableRow row = reader.Row(i);
        if (row.CellCount() < 4) WarnShortRow("aquarium_collect_configs.csv", i, row.CellCount(), 4);
        std::string id(row.TrimmedCell(0));
        auto it = collections.find(id);
        // The first row of an id makes its entry; later rows only add a reward to it.
        if (it == collections.end()) {
            it = collections.emplace(id, AquariumCollectionConfig{}).first;
            it->second.string_aquarium = id;
        }
        it->second.rewards.push_back({row.Int(1), row.Int(2), row.Int(3)});
    }
    return collections;
}

// Keeps one entry for each fish name and repairs unusable speeds. The aquarium list serves only to
// check names: a fish of an unknown aquarium is reported but kept.
std::vector<FishConfig> MyAquariumHelper::ParseFishConfigs(std::string_view text,
                                                           const std::vector<AquariumConfig>* aquariums) {
    constexpr std::string_view kTable = "marivexes.csv";
    std::vector<FishConfig> fishes;
    TableReader reader(text, CatalogueLayout(kTable));
    if (reader.LineCount() < 2) return fishes;
    // With no aquariums to compare against, the check would warn about every fish, so it is left
    // out.
    const bool check_aquariums = aquariums != nullptr && !aquariums->empty();
    for (std::size_t i = 1; i < reader.LineCount(); ++i) {
        const TableRow row = reader.Row(i);
        if (row.CellCount() < 10) WarnShortRow(kTable, i, row.CellCount(), 10);
        FishConfig fish;
        fish.string_fish = std::string(row.Cell(0));
        fish.fish_style = row.Int(1);
        fish.view_scale = row.Float(2);
        fish.normal_scale = row.Float(3);
        fish.speed_duration = row.Float(4);
        fish.animation_scale = row.Float(5);
        fish.string_aquarium = std::string(row.TrimmedCell(6));
        fish.isSpecial = row.Int(7) > 0;
        fish.shell_buy_price = row.Int(8);
        fish.shell_buy_unlock = row.Int(9) > 0;
        const auto same = [&fish](const FishConfig& f) { return f.string_fish == fish.string_fish; };
        if (std::any_of(fishes.begin(), fishes.end(), same)) {
            // Every lookup finds the first row; a second one would only count twice in lists.
            mx::log::Warningf("[Aquarium] {} line {}: fish {} appears again; the first row is kept", kTable,
                              row.LineNumber(), fish.string_fish);
            // Skipped before the speed and aquarium checks, so a repeated row gives this one
            // warning only.
            continue;
        }
        // Written as a negation so that NaN is caught along with 0 and negative speeds; a plain <=
        // 0 would let NaN through.
        if (!(fish.speed_duration > 0)) {
            // A fish of speed 0 would never cross the tank, so it would never leave it.
            mx::log::Warningf("[Aquarium] {} line {}: fish {} has speed {}; it swims at speed 1", kTable,
                              row.LineNumber(), fish.string_fish, fish.speed_duration);
            fish.speed_duration = 1;
        }
        if (check_aquariums && std::none_of(aquariums->begin(), aquariums->end(), [&](const AquariumConfig& a) {
                return a.string_aquarium == fish.string_aquarium;
            })) {
            mx::log::Warningf("[Aquarium] {} line {}: fish {} names the unknown aquarium \"{}\"; it counts in the "
                              "aquarium shown when it arrives",
                              kTable, row.LineNumber(), fish.string_fish, fish.string_aquarium);
        }
        fishes.push_back(std::move(fish));
    }
    return fishes;
}

std::vector<AquariumDepthConfig> MyAquariumHelper::ParseDepthConfigs(std::string_view text) {
    std::vector<AquariumDepthConfig> depths;
    TableReader reader(text, CatalogueLayout("aquarium_depth_config.csv"));
    if (reader.LineCount() < 2) return depths;
    for (std::size_t i = 1; i < reader.LineCount(); ++i) {
        const TableRow row = reader.Row(i);
        if (row.CellCount() < 4) WarnShortRow("aquarium_depth_config.csv", i, row.CellCount(), 4);
        // Filled by position, so the table's columns have to stay in the order of the struct's
        // members.
        depths.push_back({row.Float(0), row.Float(1), row.Float(2), row.Float(3)});
    }
    return depths;
}

// Reloads the catalogue. The aquariums have to be read before the fish, whose aquarium names are
// checked against them. aquarium_depth_configs is not filled here.
void MyAquariumHelper::LoadTables() {
    // If the text cannot be had, the descriptions already loaded stay. If it is there but is not
    // an array, the empty result replaces them.
    if (auto json = TableAsset::Text("marivexes.xlsx.json")) marivexes_describe = ParseFishDescribes(*json);

    // Cleared first, unlike the descriptions, so a missing table leaves an empty list and not the
    // entries of an earlier load.
    aquarium_configs.clear();
    if (auto text = TableAsset::Text("aquarium_configs.csv")) aquarium_configs = ParseAquariumConfigs(*text);
    if (aquarium_configs.empty()) {
        // Nothing to start from: the level-reward track is left unseeded as well.
        mx::log::Error("[Aquarium] aquarium_configs.csv has no aquarium; the aquarium cannot load");
    } else {
        // front() needs a non-empty list, which the branch above makes sure of.
        LevelRewardHelper::StartInitialized(aquarium_configs.front());
    }

    aquarium_collection_config.clear();
    if (auto text = TableAsset::Text("aquarium_collect_configs.csv")) {
        aquarium_collection_config = ParseCollectionConfigs(*text);
    }
    marivexes.clear();
    if (auto text = TableAsset::Text("marivexes.csv")) marivexes = ParseFishConfigs(*text, &aquarium_configs);
}

mx::Routine MyAquariumHelper::StartInitialized() {
    LoadTables();
    // Called for its effect: the host exists before the first routine is started on it.
    Host();
    co_await mx::NextFrame{};
}

BehaviourScript* MyAquariumHelper::Host() {
    // A host already marked for destruction counts as gone, so that no new routine is started on
    // it. The handle is then pointed at the replacement.
    if (BehaviourScript* host = behaviour_script.Get(); host && !host->IsPendingDestroy()) return host;
    BehaviourScript* host = BehaviourScript::Host(kHostName);
    behaviour_script = host;
    return host;
}

// --- catalogue lookups ---

const AquariumConfig* MyAquariumHelper::GetAquariumConfig() {
    return GetAquariumConfig(play_string_aquarium);
}

// Compares names exactly and returns null for an unknown one. The pointer leads into
// aquarium_configs, so it must not be kept across LoadTables.
const AquariumConfig* MyAquariumHelper::GetAquariumConfig(std::string_view string_aquarium) {
    for (const AquariumConfig& config : aquarium_configs) {
        if (config.string_aquarium == string_aquarium) return &config;
    }
    return nullptr;
}

const FishConfig* MyAquariumHelper::GetFishConfig(std::string_view string_fish) {
    // ParseFishConfigs has dropped repeated names, so at most one entry of a loaded table can
    // match.
    for (const FishConfig& fish : marivexes) {
        if (fish.string_fish == string_fish) return &fish;
    }
    return nullptr;
}

std::vector<FishConfig> MyAquariumHelper::GetFishConfigInAquarium() {
    return GetFishConfigInAquarium(play_string_aquarium);
}

std::vector<FishConfig> MyAquariumHelper::GetFishConfigInAquarium(std::string_view string_aquarium) {
    // Returns copies, which stay valid when the table is reloaded.
    std::vector<FishConfig> fishes;
    for (const FishConfig& fish : marivexes) {
        if (fish.string_aquarium == string_aquarium) fishes.push_back(fish);
    }
    return fishes;
}

// Covers the special fish of the whole table, whichever aquarium they name.
std::vector<FishConfig> MyAquariumHelper::GetUniqueFishes() {
    std::vector<FishConfig> fishes;
    for (const FishConfig& fish : marivexes) {
        if (fish.isSpecial) fishes.push_back(fish);
    }
    return fishes;
}

const FishDescribeConfig* MyAquariumHelper::GetFishDescribeConfig(std::string_view string_fish) {
    // Null stands for two cases alike: no descriptions loaded, and no description for this fish.
    if (!marivexes_describe) return nullptr;
    for (const FishDescribeConfig& describe : *marivexes_describe) {
        if (describe.string_fish == string_fish) return &describe;
    }
    return nullptr;
}

const AquariumCollectionConfig* MyAquariumHelper::GetAquariumCollectionConfig(
    std::string_view string_aquarium) {
    // The map's std::less<> lets a string_view be looked up without building a std::string.
    auto it = aquarium_collection_config.find(string_aquarium);
    return it == aquarium_collection_config.end() ? nullptr : &it->second;
}

const AquariumCollectionConfig* MyAquariumHelper::GetAquariumCollectionConfig() {
    // The name comes from the saved GameData here, while GetAquariumData without a name goes by
    // this class's play_string_aquarium.
    return GetAquariumCollectionConfig(GameData::Get().play_string_aquarium);
}

// --- saved records ---

AquariumData& MyAquariumHelper::GetAquariumData() {
    return GetAquariumData(play_string_aquarium);
}

// Never fails: a name without a record gets a new one, even if the aquarium table does not know
// it. Adding a record may move the others, so do not hold the returned reference across a call
// that could add one.
AquariumData& MyAquariumHelper::GetAquariumData(std::string_view string_aquarium) {
    auto& datas = GameData::Get().aquarium_datas;
    if (!datas) datas.emplace();
    for (AquariumData& data : *datas) {
        if (data.string_aquarium == string_aquarium) return data;
    }
    return datas->emplace_back(std::string(string_aquarium));
}

std::vector<std::string> MyAquariumHelper::GetFishes() {
    std::vector<std::string> fishes;
    // Reads the list as it is: with nothing saved yet the result is empty and no list is made.
    const auto& datas = GameData::Get().aquarium_datas;
    if (!datas) return fishes;
    for (const AquariumData& data : *datas) {
        std::vector<std::string> owned = data.GetFishes();
        fishes.insert(fishes.end(), owned.begin(), owned.end());
    }
    return fishes;
}

std::vector<std::string> MyAquariumHelper::GetFishesInAquarium(std::string_view string_aquarium) {
    auto& datas = GameData::Get().aquarium_datas;
    if (!datas) datas.emplace();
    for (const AquariumData& data : *datas) {
        if (data.string_aquarium == string_aquarium) return data.GetFishesInAquarium();
    }
    // An aquarium without a record has no fish in its tank. Unlike GetAquariumData, asking here
    // does not add a record.
    return {};
}

// Null means that no shared record exists for this fish, and PutFish and CollectFish then go by
// the aquarium's own record alone. The pointer leads into unique_fishes and may not outlast an
// addition to that list.
FishData* MyAquariumHelper::GetUniqueFishData(std::string_view string_fish) {
    auto& uniques = GameData::Get().unique_fishes;
    if (!uniques) return nullptr;
    for (FishData& fish : *uniques) {
        if (fish.string_fish == string_fish) return &fish;
    }
    return nullptr;
}

bool MyAquariumHelper::IsAquariumSpare() {
    return IsAquariumSpare(play_string_aquarium);
}

bool MyAquariumHelper::IsAquariumSpare(std::string_view string_aquarium) {
    AquariumData& data = GetAquariumData(string_aquarium);
    const AquariumConfig* config = GetAquariumConfig(string_aquarium);
    // Without a table entry there is no capacity to compare with, so the tank counts as full and
    // PutFish refuses.
    if (config == nullptr) return false;
    // Strictly less, so one more fish still fits: with a total of 10, a tank of 9 is spare and a
    // tank of 10 is not.
    return data.FishCountInAquarium() < config->total_number;
}

bool MyAquariumHelper::PutFish(std::string_view string_fish) {
    return PutFish(string_fish, play_string_aquarium);
}

// Moves one copy from the collection into the tank, and returns false with the counts unchanged
// when the tank is full or no copy is left to move. The fish's record exists afterwards in either
// case.
bool MyAquariumHelper::PutFish(std::string_view string_fish, std::string_view string_aquarium) {
    GetAquariumData(string_aquarium).GetFishData(string_fish);  // created when missing
    if (!IsAquariumSpare(string_aquarium)) return false;
    // Looked up again: the references above may not survive a new record being appended.
    FishData& record = GetAquariumData(string_aquarium).GetFishData(string_fish);
    FishData* unique = GetUniqueFishData(string_fish);
    // A special fish is owned across aquariums, so its shared record says how many copies are
    // free; this tank's record knows nothing of copies swimming elsewhere.
    const int collect = unique != nullptr ? unique->fish_number_collect() : record.fish_number_collect();
    if (collect <= 0) return false;
    record.fish_number_aquarium += 1;
    // Both counts rise together, as CollectFish lowers them together: a special fish with 1 copy
    // here and 2 in all tanks goes to 2 and 3.
    if (unique != nullptr) unique->fish_number_aquarium += 1;
    return true;
}

void MyAquariumHelper::CollectFish(std::string_view string_fish) {
    CollectFish(string_fish, play_string_aquarium);
}

// Takes one copy out of the tank and back into the collection, the reverse of PutFish.
void MyAquariumHelper::CollectFish(std::string_view string_fish, std::string_view string_aquarium) {
    FishData& record = GetAquariumData(string_aquarium).GetFishData(string_fish);
    // This only searches the shared list and adds no aquarium record, so the reference taken above
    // stays good.
    FishData* unique = GetUniqueFishData(string_fish);
    // With no copy in this tank nothing changes, and no fish is taken from view.
    if (record.fish_number_aquarium <= 0) return;
    // The special fish's shared count goes down only with a copy taken out of this tank:
    // otherwise a copy swimming elsewhere would be counted as kept.
    record.fish_number_aquarium -= 1;
    // With 1 copy here and 3 in all tanks, the counts become 0 and 2. The test keeps the shared
    // count from falling below 0 if the two have drifted apart.
    if (unique != nullptr && unique->fish_number_aquarium > 0) unique->fish_number_aquarium -= 1;
    RealseViewFish(string_fish);
}

int MyAquariumHelper::GetUnlockFishCountExcEpic(const AquariumData& data) {
    const std::string& aquarium = data.string_aquarium;
    // The record does the counting, and this filter tells it which fish qualify: known to the
    // table, not special, and belonging to this aquarium.
    return data.GetUnlockFishCountExcEpic([&aquarium](std::string_view string_fish) {
        const FishConfig* fish = GetFishConfig(string_fish);
        if (fish == nullptr) {
            // Kept in the record (a later table may know it again), but not progress.
            if (warned_unknown_fishes_.emplace(string_fish).second)
                mx::log::Warningf("[Aquarium] {} holds fish {}, which the fish table lacks; it is not counted",
                                  aquarium, string_fish);
            return false;
        }
        // A copy kept here under the old rule, of another aquarium's fish, is that book's.
        return !fish->isSpecial && fish->string_aquarium == aquarium;
    });
}

int MyAquariumHelper::GetCollectCountExcEpic(const AquariumData& data) {
    // Fish and decorations count alike towards the rewards: 7 fish and 3 decorations make 10.
    return GetUnlockFishCountExcEpic(data) + MyDecorationsHelper::GetDecorationCollectedCount(data.string_aquarium);
}

// Returns the index of the first reward that is reached and not yet taken, or -1 if there is none
// or the aquarium has no rewards. The index counts from 0, while IsCollectionComplete is asked
// with numbers from 1.
int MyAquariumHelper::CollectionRewardAble() {
    const AquariumCollectionConfig* config = GetAquariumCollectionConfig();
    if (config == nullptr) return -1;
    const AquariumData& data = GetAquariumData();
    const int collected = GetCollectCountExcEpic(data);
    for (std::size_t n = 1; n <= config->rewards.size(); ++n) {
        const int number = static_cast<int>(n);
        // An unreached reward does not end the search, so the thresholds need not be in rising
        // order. With 10 collected, thresholds 5, 10 and 20 and number 1 already taken, number 2
        // matches and the result is 1.
        if (collected >= config->rewards[n - 1].unlock_count && !data.IsCollectionComplete(number)) {
            return number - 1;
        }
    }
    return -1;
}

// --- the live aquarium: MyAquariumLive.cpp ---

void MyAquariumHelper::ResetForTests() {
    marivexes_describe.reset();
    aquarium_configs.clear();
    aquarium_collection_config.clear();
    marivexes.clear();
    aquarium_depth_configs.clear();
    play_string_aquarium.clear();
    LevelRewardHelper::level_reward_configs.clear();
    behaviour_script.Reset();
    view_fishes.clear();
    aquarium_background.Reset();
    play_aquarium_background.Reset();
    // Forgetting the names lets the next test see the unknown-fish warning again.
    warned_unknown_fishes_.clear();
    last_string_aquarium.clear();
    view_depth_fishes.clear();
    current_unlock_aquarium.reset();
}
