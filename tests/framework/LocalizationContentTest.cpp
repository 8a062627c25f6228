// The shipped language list and text tables: complete, alike in both languages, and
// drawable with the fonts the game carries.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/FontLibrary.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/LocalizationHelper.hpp"

namespace fs = std::filesystem;

namespace {

// Points into the source tree, not at the packed bundles, so the tests see files as they are
// edited.
const fs::path kBundles = fs::path(MX_SOURCE_DIR) / "assets/bundles";
const fs::path kConfig = kBundles / "config/config";

// A file that cannot be opened gives an empty text, which then fails to parse in the caller.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> Table(const fs::path& file) {
    // With exceptions switched off, bad JSON comes back as a discarded value that is not an
    // object. The check below records the failure and the caller goes on with an empty table.
    const auto doc = nlohmann::json::parse(Read(file), nullptr, false);
    EXPECT_TRUE(doc.is_object()) << file;
    std::map<std::string, std::string> out;
    if (!doc.is_object()) return out;
    for (const auto& [key, value] : doc.items()) {
        EXPECT_TRUE(value.is_string()) << file << " " << key;
        // A value that is not text is reported and left out, so later key checks treat its key as
        // missing.
        if (value.is_string()) out[key] = value.get<std::string>();
    }
    return out;
}

// Drops the texts, so that two languages can be compared by their keys alone.
std::set<std::string> Keys(const std::map<std::string, std::string>& table) {
    std::set<std::string> keys;
    for (const auto& [key, text] : table) keys.insert(key);
    return keys;
}

// Turns UTF-8 into code points, since the font check asks about whole characters. The input must
// be well formed because continuation bytes are not checked; for texts from Table the JSON parser
// has already rejected anything else.
std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte. For E8 8B B1 the length is 3 and the
        // mask 0x3F >> 2 = 0x0F, leaving 8; adding six bits from each of the next two bytes gives
        // 0x20B, then 0x82F1.
        char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Every LocalizationLabel of a shipped template as (region, key).
void CollectLabels(const nlohmann::json& node, std::set<std::pair<std::string, std::string>>& out) {
    if (!node.is_object()) return;
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const auto& c : *it) {
            if (c.value("type", "") != "LocalizationLabel") continue;
            std::string region = c.value("path", "");
            // A label without a path belongs to the default region, so it is filed there and
            // checked against that region's tables.
            out.insert({region.empty() ? std::string(LocalizationHelper::kDefaultRegion) : region,
                        c.value("key", "")});
        }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
        for (const auto& child : *it) CollectLabels(child, out);
    }
}

TEST(LocalizationContentTest, LanguageListNamesTablesAndIcons) {
    auto config = LanguageConfig::Parse(Read(kConfig / "languages.json"), "languages.json");
    ASSERT_TRUE(config);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(config->Configs.size(), 2u);
    EXPECT_EQ(config->Configs[0], (LanguageItemConfig{"English", "English", "language_english.png"}));
    EXPECT_EQ(config->Configs[1],
              (LanguageItemConfig{"简体中文", "ChineseSimplified", "language_chinese_simplified.png"}));
    for (const auto& item : config->Configs) {
        EXPECT_TRUE(fs::exists(kConfig / "normal_regions" / (item.FileName + ".json"))) << item.FileName;
        // The list names a .png while the source folder holds the drawing as .svg, so
        // language_english.png is looked for as language_english.svg.
        const std::string svg = fs::path(item.SpritePath).replace_extension(".svg").string();
        EXPECT_TRUE(fs::exists(kBundles / "common/common/languages" / svg)) << svg;
    }
}

TEST(LocalizationContentTest, BothTablesHoldTheSameKeysAndTheFrameworkOnes) {
    const auto english = Table(kConfig / "normal_regions/English.json");
    const auto chinese = Table(kConfig / "normal_regions/ChineseSimplified.json");
    // A key added to one language only fails here. It also means the list of required keys below
    // needs checking in just one table.
    EXPECT_EQ(Keys(english), Keys(chinese));
    for (const char* key :
         {"CultureInfo", "language", "normal_font", "numbers_day_hours", "numbers_day_minutes",
          "numbers_day_seconds", "ui_loading", "message_video_no_ready", "message_purchasing_unavailable",
          "win_more_deals_to_unlock", "title_notification_daily", "message_notification_daily",
          "application_version_title", "application_version_message", "btn_update"}) {
        EXPECT_TRUE(english.contains(key)) << key;
    }
    for (const auto& table : {english, chinese}) {
        for (const auto& [key, text] : table) EXPECT_FALSE(text.empty()) << key;
        // The entry has to name a culture that the engine can find; being present is not enough.
        EXPECT_TRUE(mx::Culture::Find(table.at("CultureInfo"))) << table.at("CultureInfo");
    }
    // The English table gives its own name in Chinese too, so translating this entry would break
    // the check.
    EXPECT_EQ(english.at("language"), "英语");
    EXPECT_EQ(chinese.at("language"), "简体中文");
}

TEST(LocalizationContentTest, EveryLabelKeyOfAShippedTemplateIsInBothLanguages) {
    // A set, so a key used by many templates is checked once per language.
    std::set<std::pair<std::string, std::string>> labels;
    for (const auto& entry : fs::recursive_directory_iterator(kBundles)) {
        if (entry.path().extension() != ".prefab") continue;
        CollectLabels(nlohmann::json::parse(Read(entry.path()), nullptr, false), labels);
    }
    std::map<std::string, fs::path> region_dirs;  // region -> its folder, wherever a bundle keeps it
    for (const auto& entry : fs::recursive_directory_iterator(kBundles)) {
        // English.json marks a folder as a region, and the folder's name is the region's name:
        // normal_regions/English.json gives normal_regions. A new region therefore needs that file
        // to be found at all.
        if (entry.path().filename() == "English.json")
            region_dirs[entry.path().parent_path().filename()] = entry.path().parent_path();
    }
    for (const auto& [region, key] : labels) {
        // Fatal, because operator[] below would add an empty path for an unknown region and the
        // lookup would go on with a wrong file name.
        ASSERT_TRUE(region_dirs.contains(region)) << "no tables for region " << region;
        for (const char* language : {"English.json", "ChineseSimplified.json"}) {
            EXPECT_TRUE(Table(region_dirs[region] / language).contains(key))
                << region << "/" << language << ": " << key;
        }
    }
}

TEST(LocalizationContentTest, EveryCharacterIsInOneOfTheTwoFonts) {
    // The font library may already be running from an earlier test, so it is started only when
    // needed; TTF_Init returns 0 on success.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    TTF_Font* latin = TTF_OpenFont(mx::FontLibrary::Locate("DejaVuSans").string().c_str(), 16);
    TTF_Font* cjk = TTF_OpenFont(mx::FontLibrary::Locate("wqy-microhei").string().c_str(), 16);
    ASSERT_TRUE(latin && cjk);
    // Covers the tables of every bundle, not only those in the config folder.
    for (const auto& entry : fs::recursive_directory_iterator(kBundles)) {
        if (entry.path().filename() != "English.json" && entry.path().filename() != "ChineseSimplified.json")
            continue;
        for (const auto& [key, text] : Table(entry.path())) {
            for (char32_t cp : Decode(text)) {
                // Either font will do for a character. A miss is not fatal, so one run lists all
                // missing characters and still reaches the calls that close the fonts. The 32-bit
                // query is needed for code points above U+FFFF.
                EXPECT_TRUE(TTF_GlyphIsProvided32(latin, cp) || TTF_GlyphIsProvided32(cjk, cp))
                    << entry.path().filename() << " " << key << ": U+" << std::hex
                    << static_cast<unsigned>(cp);
            }
        }
    }
    TTF_CloseFont(latin);
    TTF_CloseFont(cjk);
}

}  // namespace
