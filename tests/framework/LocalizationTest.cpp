/*
 * Tests that text, sprites and culture follow the player's language, from picking the language
 * file to the labels and images that show it. Most cases build small bundles in memory, look a key
 * up through LocalizationHelper, then change the preference and call Clear, since a loaded table
 * stays cached until then. LocalizationFixture takes over state shared by the whole process
 * (bundles, shipped-data folder, device profile, helper cache) and puts it back afterwards. The
 * label cases run inside an AppHarness, because components read their text when their node becomes
 * active.
 */
#include "framework/LocalizationHelper.hpp"

#include <gtest/gtest.h>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/Resources.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiComponents.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationImage.hpp"
#include "framework/LocalizationLabel.hpp"
#include "framework/LocalizationRoundLabel.hpp"
#include "framework/LocalizationTemplateTypes.hpp"
#include "platform/DeviceProfile.hpp"
#include "support/AppHarness.hpp"

using bundle_test::Entries;

namespace {

// English stands first here, so this list cannot tell "fall back to English" from "fall back to
// the first item"; ListWithoutEnglishOrWithoutAnyFile uses its own list for that.
constexpr const char* kLanguages = R"({"Configs": [
    {"Title": "English", "FileName": "English", "SpritePath": "language_english.png"},
    {"Title": "简体中文", "FileName": "ChineseSimplified", "SpritePath": "language_chinese_simplified.png"}]})";

// Bundles, the device's language and the "Language" preference of a test, all undone after.
// Needs a current preference store (the harness's, or one of its own).
class LocalizationFixture {
public:
    // The profile is saved before SystemLanguage overwrites it, and the recent log is emptied so
    // that Lines counts from zero. Clear drops tables that an earlier test in the same process
    // left cached.
    LocalizationFixture() {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        mx::AssetBundles::UnloadAll(true);
        mx::ShippedData::SetDir(temp_.path());  // no shipped resources
        mx::Resources::Reset();
        saved_profile_ = mx::platform::DeviceProfile::Current();
        SystemLanguage("English");
        LocalizationHelper::Clear();
    }
    // The shipped-data folder is pointed back to the real data here, in the body, because temp_ is
    // destroyed only after the body ends.
    ~LocalizationFixture() {
        LocalizationHelper::Clear();
        mx::AssetBundles::UnloadAll(true);
        mx::ShippedData::SetDir(MX_DATA_DIR);
        mx::Resources::Reset();
        mx::platform::DeviceProfile::Set(saved_profile_);
    }

    // Changes a copy of the current profile, so its other settings survive. Tables already cached
    // are not touched.
    static void SystemLanguage(const std::string& name) {
        auto p = mx::platform::DeviceProfile::Current();
        p.system_language = name;
        mx::platform::DeviceProfile::Set(p);
    }
    // Writes to whichever store is current, so one must be set before the call. A table that is
    // already loaded keeps its language until LocalizationHelper::Clear.
    static void Choose(const std::string& file) {
        mx::PreferenceStore::Current()->SetString("Language", file);
    }
    void Bundle(const std::string& name, const Entries& entries) {
        mx::AssetBundles::LoadFromMemory(bundle_test::ZipBytes(entries), name);
    }
    // The languages list and both tables, as a config bundle carries them.
    void Tables(const std::string& english, const std::string& chinese, const char* languages = kLanguages) {
        // The file names match the FileName values in kLanguages, and normal_regions is the region
        // that an empty region name stands for. No other region gets a table, which the tests use
        // to provoke misses.
        Bundle("config.assetbundle",
               {{"assets/builds/config/languages.json", languages},
                {"assets/builds/config/normal_regions/English.json", english},
                {"assets/builds/config/normal_regions/ChineseSimplified.json", chinese}});
    }
    // Counts log entries, not occurrences: an entry holding the text twice adds one. Tests use it
    // where the number of warnings matters, and RecentContains where presence is enough.
    static int Lines(std::string_view text) {
        int n = 0;
        for (const auto& line : mx::log::Recent()) n += line.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    // Stays empty, so nothing outside the bundles a test loads can answer a lookup.
    bundle_test::TempFolder temp_;
    mx::platform::DeviceProfile saved_profile_;
};

// The fixture base is constructed before SetUp opens the store, so Choose can be used only from
// SetUp onwards.
class LocalizationTest : public ::testing::Test, public LocalizationFixture {
protected:
    void SetUp() override {
        dir_ = temp_store_.path();
        store_ = mx::PreferenceStore::Open(dir_);
        mx::PreferenceStore::SetCurrent(store_.get());
    }
    // SetCurrent was given a raw pointer, so it is taken back before store_ is destroyed.
    void TearDown() override { mx::PreferenceStore::SetCurrent(nullptr); }

    static std::string Current() { return LanguageConfig::CurrentLanguageFile(); }

    bundle_test::TempFolder temp_store_;
    std::filesystem::path dir_;
    // Declared after temp_store_, so the store is destroyed before the folder it was opened in.
    std::unique_ptr<mx::PreferenceStore> store_;
};

TEST_F(LocalizationTest, CurrentLanguageFromPreferenceThenSystemThenEnglish) {
    Tables("{}", "{}");
    struct Row {
        const char* system;
        const char* preference;  // "" when the player chose nothing
        const char* expected;
    };
    // System "Chinese" selects ChineseSimplified although no item has that name, while
    // ChineseTraditional has no match and gives English. A preference outside the list does not
    // hand over to the system language: "Klingon" on a Chinese device gives English. File names
    // are compared with case, so "chinesesimplified" is unknown too.
    for (const Row& r :
         {Row{"Chinese", "", "ChineseSimplified"}, Row{"ChineseSimplified", "", "ChineseSimplified"},
          Row{"French", "", "English"}, Row{"ChineseTraditional", "", "English"},
          Row{"English", "ChineseSimplified", "ChineseSimplified"}, Row{"Chinese", "English", "English"},
          Row{"Chinese", "Klingon", "English"}, Row{"English", "chinesesimplified", "English"}}) {
        SystemLanguage(r.system);
        if (*r.preference) {
            Choose(r.preference);
        } else {
            // The rows share one store, so the choice of an earlier row has to be removed before
            // an empty one means "nothing chosen".
            store_->DeleteKey("Language");
        }
        EXPECT_EQ(Current(), r.expected) << r.system << " / " << r.preference;
    }
    auto config = LanguageConfig::GetLanguageConfig();
    ASSERT_TRUE(config);
    ASSERT_EQ(config->Configs.size(), 2u);
    EXPECT_EQ(config->Configs[1],
              (LanguageItemConfig{"简体中文", "ChineseSimplified", "language_chinese_simplified.png"}));
}

TEST_F(LocalizationTest, ListWithoutEnglishOrWithoutAnyFile) {
    // The number 3 between the two objects is dropped with a log line that gives its zero-based
    // position, and the items around it survive. An unknown member such as Flag is reported, but
    // its item is kept, as the German check below shows.
    Bundle(
        "a.assetbundle",
        {{"assets/builds/config/languages.json",
          R"({"Configs": [{"Title": "Français", "FileName": "French"}, 3, {"FileName": "German", "Flag": "x"}]})"}});
    SystemLanguage("Japanese");
    EXPECT_EQ(Current(), "French");  // no English item: the first one
    EXPECT_EQ(Lines("item 1 is not an object"), 1);
    EXPECT_EQ(Lines("unknown member \"Flag\""), 1);
    SystemLanguage("German");
    EXPECT_EQ(Current(), "German");

    // With the bundles gone the list is gone as well: the French and German items read before are
    // not served again, and the language falls back to English.
    mx::AssetBundles::UnloadAll(true);
    mx::log::ClearRecent();
    EXPECT_FALSE(LanguageConfig::GetLanguageConfig());
    EXPECT_EQ(Current(), "English");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "languages.json"));

    Bundle("b.assetbundle", {{"assets/builds/config/languages.json", R"({"Configs": {"not": "a list"}})"}});
    EXPECT_EQ(Current(), "English");
    // Unloads b first so that only the empty list in c can answer. A list of the wrong type and a
    // list without items both end in English.
    mx::AssetBundles::UnloadAll(true);
    Bundle("c.assetbundle", {{"assets/builds/config/languages.json", R"({"Configs": []})"}});
    EXPECT_EQ(Current(), "English");
}

TEST_F(LocalizationTest, GetStringKeyDefaultAndEmptyKey) {
    // The table really holds an entry under the empty key, which proves that GetString answers ""
    // for an empty key without looking it up, and even ahead of a given default.
    Tables(R"({"": "empty key", "hello": "Hello", "blank": ""})", "{}");
    auto table = LocalizationHelper::Get("");
    EXPECT_EQ(table->GetString(""), "");
    EXPECT_EQ(table->GetString("", "default"), "");
    EXPECT_EQ(table->GetString("hello"), "Hello");
    EXPECT_EQ(table->GetString("hello", "default"), "Hello");
    // Presence decides, not content: an entry with empty text wins over the default. Only a
    // missing key gives the default, or the key itself when there is none.
    EXPECT_EQ(table->GetString("blank", "default"), "");
    EXPECT_EQ(table->GetString("missing"), "missing");
    EXPECT_EQ(table->GetString("missing", "default"), "default");
    EXPECT_EQ(LocalizationHelper::GetText("normal_regions", "hello"), "Hello");
    EXPECT_EQ(LocalizationHelper::GetText("", "nope"), "nope");
    // Both names lead to the same table object, so "" and "normal_regions" share one cache entry.
    EXPECT_EQ(LocalizationHelper::Get("normal_regions"), table);  // cached
}

TEST_F(LocalizationTest, MissingTableWarnsOnEachLookupUntilABundleBringsIt) {
    const std::string warning = "Missing 'normal_regions/English.json', error in 'LocalizationHelper'";
    // A miss is not remembered. Each of the two lookups tries again and warns again, which makes
    // two lines.
    EXPECT_EQ(LocalizationHelper::GetText("", "ui_loading"), "ui_loading");
    EXPECT_EQ(LocalizationHelper::GetText("", "ui_loading"), "ui_loading");
    EXPECT_EQ(Lines(warning), 2);

    Tables(R"({"ui_loading": "Loading..."})", "{}");
    // The table is found without a Clear because the earlier misses cached nothing. The warning
    // count stays at 2 from here on.
    EXPECT_EQ(LocalizationHelper::GetText("", "ui_loading"), "Loading...");
    EXPECT_EQ(LocalizationHelper::GetText("", "ui_loading"), "Loading...");
    EXPECT_EQ(Lines(warning), 2);
    // Other regions have their own tables.
    EXPECT_EQ(LocalizationHelper::GetText("event_regions", "ui_loading"), "ui_loading");
    EXPECT_EQ(Lines("Missing 'event_regions/English.json'"), 1);
}

TEST_F(LocalizationTest, BrokenTableCountsAsMissingAndNonTextsAreSkipped) {
    // The JSON breaks off after "b", and the good entry before the break is not rescued: "a" comes
    // back as its own key.
    Bundle("a.assetbundle", {{"assets/builds/config/normal_regions/English.json", R"({"a": "A", "b": )"}});
    EXPECT_EQ(LocalizationHelper::GetText("", "a"), "a");
    EXPECT_EQ(LocalizationHelper::GetText("", "a"), "a");
    EXPECT_EQ(Lines("normal_regions/English.json is not a JSON object"), 2);  // not cached

    mx::AssetBundles::UnloadAll(true);
    Bundle("b.assetbundle", {{"assets/builds/config/normal_regions/English.json", R"(["a", "A"])"}});
    EXPECT_EQ(LocalizationHelper::GetText("", "a"), "a");
    // The log is not cleared in between, so this is two lines from the cut-off file plus one from
    // the array.
    EXPECT_EQ(Lines("is not a JSON object"), 3);

    mx::AssetBundles::UnloadAll(true);
    // Only the text entry is kept, so the dictionary has size 1. The number, the object and the
    // null are left out, and looking up "n" gives its key as for any missing entry.
    Bundle("c.assetbundle", {{"assets/builds/config/normal_regions/English.json",
                              R"({"a": "A", "n": 5, "o": {"x": "y"}, "z": null})"}});
    auto table = LocalizationHelper::Get();
    EXPECT_EQ(table->GetString("a"), "A");
    EXPECT_EQ(table->GetString("n"), "n");
    EXPECT_EQ(table->dictionarys.size(), 1u);
    EXPECT_EQ(Lines("\"o\" is not a text"), 1);
}

TEST_F(LocalizationTest, ClearReloadsInTheNewLanguageAndRaisesOnClear) {
    Tables(R"({"btn_update": "Update"})", R"({"btn_update": "更新"})");
    // Held across the Clear below to show that dropping the cache does not destroy a table someone
    // still uses.
    auto english = LocalizationHelper::Get();
    Choose("ChineseSimplified");
    EXPECT_EQ(LocalizationHelper::GetText("", "btn_update"), "Update");  // cached until Clear

    int cleared = 0;
    // The subscription lasts as long as the handle. After handle.Reset() below, a second Clear
    // leaves the count at 1.
    ListenerHandle handle = LocalizationHelper::onClear.Add([&] { ++cleared; });
    LocalizationHelper::Clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(LocalizationHelper::GetText("", "btn_update"), "更新");
    EXPECT_EQ(english->GetString("btn_update"), "Update");  // a held table stays valid

    handle.Reset();
    LocalizationHelper::Clear();
    EXPECT_EQ(cleared, 1);
}

TEST_F(LocalizationTest, CultureOfTheTable) {
    // The culture comes from the table's own CultureInfo entry and not from the language: the
    // English table asks for zh-CN and gets it. A name that is not known, like xx-YY, gives en-US
    // with a warning.
    Tables(R"({"CultureInfo": "zh-CN"})", R"({"CultureInfo": "xx-YY"})");
    EXPECT_EQ(LocalizationHelper::Get()->GetCultureInfo().name, "zh-CN");
    EXPECT_EQ(LocalizationHelper::Get("other")->GetCultureInfo().name, "en-US");  // no table at all
    Choose("ChineseSimplified");
    // Without this the cached English table would still answer with zh-CN.
    LocalizationHelper::Clear();
    EXPECT_EQ(LocalizationHelper::Get()->GetCultureInfo().name, "en-US");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "xx-YY"));
}

TEST_F(LocalizationTest, ShippedBundlesSpeakBothLanguages) {
    const std::filesystem::path data(MX_DATA_DIR);
    // The fixture points the shipped-data folder at an empty one, so the real bundles are loaded
    // here by full path.
    ASSERT_TRUE(mx::AssetBundles::LoadFromFile(data / "config.assetbundle"));
    ASSERT_TRUE(mx::AssetBundles::LoadFromFile(data / "common.assetbundle"));
    EXPECT_EQ(LocalizationHelper::GetText("", "numbers_day_hours"), "{0}d {1}h");
    EXPECT_EQ(LocalizationHelper::Get()->GetCultureInfo().name, "en-US");
    Choose("ChineseSimplified");
    LocalizationHelper::Clear();
    EXPECT_EQ(LocalizationHelper::GetText("", "numbers_day_hours"), "{0}天{1}小时");
    EXPECT_EQ(LocalizationHelper::Get()->GetCultureInfo().name, "zh-CN");
    auto config = LanguageConfig::GetLanguageConfig();
    ASSERT_TRUE(config);
    // Every language offered must have a sprite that these two bundles can supply.
    for (const auto& item : config->Configs)
        EXPECT_TRUE(LoaderHelper::GetAsset<mx::Sprite>(item.SpritePath)) << item.SpritePath;
}

TEST(SystemLanguageTest, LocalesByEnglishName) {
    using mx::platform::DeviceProfile;
    struct Row {
        const char* language;
        const char* country;
        const char* expected;
    };
    // For zh the second value decides: TW, HK and the script name Hant give ChineseTraditional,
    // while CN or nothing gives Chinese. Other languages ignore it here, and an empty or unlisted
    // code gives Unknown.
    for (const Row& r : {Row{"en", "US", "English"}, Row{"en", "", "English"}, Row{"zh", "CN", "Chinese"},
                         Row{"zh", "", "Chinese"}, Row{"zh", "TW", "ChineseTraditional"},
                         Row{"zh", "HK", "ChineseTraditional"}, Row{"zh", "Hant", "ChineseTraditional"},
                         Row{"fr", "FR", "French"}, Row{"pt", "BR", "Portuguese"}, Row{"", "", "Unknown"},
                         Row{"tlh", "", "Unknown"}}) {
        EXPECT_EQ(DeviceProfile::SystemLanguageOf(r.language, r.country), r.expected)
            << r.language << r.country;
    }
}

TEST(SystemLanguageTest, DeviceSettingsFileNamesTheLanguage) {
    using mx::platform::DeviceProfile;
    mx::log::SetConsole(false);
    bundle_test::TempFolder dir;
    // Without a settings file the answer depends on the machine running the test, so it is only
    // required not to be empty. It then serves as the baseline for the bad file below.
    const std::string desktop = DeviceProfile::Detect(dir.path(), 2048, 540, 960).system_language;
    EXPECT_FALSE(desktop.empty());
    bundle_test::WriteFile(dir / "device.json", R"({"system_language": "ChineseTraditional"})");
    EXPECT_EQ(DeviceProfile::Detect(dir.path(), 2048, 540, 960).system_language, "ChineseTraditional");
    // A number in place of a text is ignored with a warning, and detection gives the same language
    // as with no file.
    bundle_test::WriteFile(dir / "device.json", R"({"system_language": 12})");
    EXPECT_EQ(DeviceProfile::Detect(dir.path(), 2048, 540, 960).system_language, desktop);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "system_language"));
}

// Labels need the app: their awake runs when a template copy becomes active.
class LocalizationLabelTest : public ::testing::Test {
protected:
    // The types must be registered before Make, whose template names its components by type
    // string.
    LocalizationLabelTest() {
        mx::RegisterUiComponents();
        LocalizationTemplateTypes::Register();
    }
    mx::Node* Make() {
        // Parsed once, on the first call, and shared by later ones; each call returns a fresh
        // copy. "title" names no default_label and uses the Label in its child, whereas "other"
        // refers to b, so a must stay empty.
        static const auto t = mx::Template::Parse(R"({"name": "screen", "children": [
            {"name": "title", "components": [{"type": "LocalizationLabel", "key": "btn_update"}],
             "children": [{"name": "text", "components": [{"type": "Label", "text": "template text"}]}]},
            {"name": "other", "components": [
                {"type": "LocalizationLabel", "key": "win_more_deals_to_unlock", "path": "event_regions",
                 "default_label": {"ref": "other/b"}}],
             "children": [{"name": "a", "components": [{"type": "Label"}]},
                          {"name": "b", "components": [{"type": "Label"}]}]}]})",
                                                  "screen");
        return t->Instantiate();
    }
    // The marker text keeps a wrong path apart from a label that is really empty. A node that is
    // found must carry a Label.
    static std::string TextAt(mx::Node* root, const std::string& path) {
        mx::Node* n = root->Find(path);
        return n ? n->GetComponent<mx::Label>()->GetText() : "<no node>";
    }

    AppHarness h;
    // Declared after h, so it is built once the harness exists and undone before the harness goes
    // away.
    LocalizationFixture l;
};

TEST_F(LocalizationLabelTest, CreatedLabelsShowTheirLanguageUntilRefreshed) {
    l.Tables(R"({"btn_update": "Update"})", R"({"btn_update": "更新"})");
    // This table lies under events rather than config, and the lookup for event_regions still
    // finds it.
    l.Bundle("events.assetbundle", {{"assets/builds/events/event_regions/English.json",
                                     R"({"win_more_deals_to_unlock": "Win {0}"})"}});
    mx::Node* before = Make();
    h.Frames(1);
    EXPECT_EQ(TextAt(before, "title/text"), "Update");
    EXPECT_EQ(TextAt(before, "other/a"), "");
    EXPECT_EQ(TextAt(before, "other/b"), "Win {0}");

    LocalizationFixture::Choose("ChineseSimplified");
    // Clear alone does not change labels already on screen: "before" keeps "Update" until its own
    // Refresh, while the new copy reads the Chinese table at once.
    LocalizationHelper::Clear();
    mx::Node* after = Make();
    h.Frames(1);
    EXPECT_EQ(TextAt(after, "title/text"), "更新");
    EXPECT_EQ(TextAt(before, "title/text"), "Update");
    before->Find("title")->GetComponent<LocalizationLabel>()->Refresh();
    EXPECT_EQ(TextAt(before, "title/text"), "更新");
    EXPECT_EQ(TextAt(after, "other/b"), "win_more_deals_to_unlock");  // no Chinese event table
}

TEST_F(LocalizationLabelTest, ImageShowsTheSpriteItsLanguageNames) {
    l.Tables(R"({"flag": "flag_en.png"})", R"({"flag": "flag_zh.png", "empty": ""})");
    l.Bundle("art.assetbundle", {{"assets/builds/ui/flag_en.png", bundle_test::TinyPng()},
                                 {"assets/builds/ui/flag_zh.png", bundle_test::TinyPng()}});
    auto make = [](const char* key) {
        mx::Node* n = mx::Node::Create("flag");
        // The node stays inactive while it is put together, so the key is set before
        // SetActive(true) wakes LocalizationImage.
        n->SetActive(false);
        auto* image = n->AddComponent<mx::Image>();
        n->AddComponent<UIImage>();
        n->AddComponent<LocalizationImage>()->key = key;
        n->SetActive(true);
        return image;
    };
    mx::Image* english = make("flag");
    ASSERT_TRUE(english->GetSprite());
    // The text under the key is a sprite file name; the sprite itself is named without the
    // extension.
    EXPECT_EQ(english->GetSprite()->Name(), "flag_en");

    LocalizationFixture::Choose("ChineseSimplified");
    LocalizationHelper::Clear();
    english->node()->GetComponent<LocalizationImage>()->Refresh();
    ASSERT_TRUE(english->GetSprite());
    EXPECT_EQ(english->GetSprite()->Name(), "flag_zh");
    auto* kept = english->node()->GetComponent<LocalizationImage>();
    kept->key = "empty";
    kept->Refresh();  // an empty name leaves the sprite
    EXPECT_EQ(english->GetSprite()->Name(), "flag_zh");
}

TEST_F(LocalizationLabelTest, RoundLabelGetsItsTextWithBracesUndoubled) {
    l.Tables(R"({"arc": "{{Win}} {0}"})", "{}");
    mx::Node* root = mx::Node::Create("arc");
    root->SetActive(false);
    // Each shown letter is a copy of this inactive child.
    mx::Node* letter = mx::Node::Create("letter", root);
    letter->SetActive(false);
    letter->AddComponent<mx::Label>();
    auto* round = root->AddComponent<UIRoundLabel>();
    round->prefab_label = letter;
    round->single_angle = 5;
    root->AddComponent<LocalizationRoundLabel>()->key = "arc";
    root->SetActive(true);
    std::string shown;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        mx::Node* child = root->GetChild(i);
        // Skips the inactive prefab, which is a child of root as well, and joins the letters in
        // child order.
        if (child->ActiveSelf()) shown += child->GetComponent<mx::Label>()->GetText();
    }
    // Doubled braces become single ones, as in a format string, but the {0} placeholder stays
    // because no arguments are applied.
    EXPECT_EQ(shown, "{Win} {0}");
}

}  // namespace
