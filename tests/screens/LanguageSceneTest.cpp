// The language screen: choosing a language relabels every open screen at once (hidden
// parts too), is saved at once and lasts across a restart; the mark follows the choice.

#include <gtest/gtest.h>

#include "ScreenFixture.hpp"
#include "engine/BundleTestZip.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UIFontLabel.hpp"
#include "framework/UILocalization.hpp"
#include "screens/LanguageScene.hpp"
#include "screens/MyDirtyHelper.hpp"
#include "screens/SettingScene.hpp"

namespace {

// Checks that a chosen language reaches all open screens, their hidden nodes and the saved
// preferences. The fixture goes through the settings to the language screen as a player would,
// finds entries by the text they show and reads the choice back from the preference store in the
// harness's data folder. One test follows the taps across a restart. The other applies languages
// directly and swaps the config bundle for a tiny one, so it has to put the shared bundles back at
// its end.
constexpr const char* kEntries = "main_canvas/root/languages/viewport/content";

class LanguageSceneTest : public ScreenTest {
protected:
    SettingScene* OpenSettings() {
        SettingScene* s = SettingScene::OpenSetting(nullptr, {});
        // Gives the screen 0.6 s to open before anything on it is tapped.
        h.Seconds(0.6);
        return s;
    }
    LanguageScene* OpenFromSettings(SettingScene* s) {
        EXPECT_TRUE(Tap(s, "main_canvas/root/scroll_view/viewport/content/languages_button"));
        h.Seconds(0.6);
        // Takes whatever screen is on top; if it is another type, the cast gives null, the failure
        // is recorded and the caller gets the null.
        auto* l = dynamic_cast<LanguageScene*>(Top());
        EXPECT_NE(l, nullptr);
        return l;
    }
    // The entry whose label reads title.
    mx::Node* Entry(LanguageScene* l, const std::string& title) {
        // A missing list skips the loop and ends in the same failure as a missing title. Each
        // language is listed under its own name, so a title is found whatever language is active.
        mx::Node* list = At(l, kEntries);
        for (std::size_t i = 0; list && i < list->ChildCount(); ++i)
            if (TextOf(list->GetChild(i)->Find("label")) == title) return list->GetChild(i);
        ADD_FAILURE() << "no entry " << title;
        return nullptr;
    }
    std::string SavedLanguage() const {
        return mx::PreferenceStore::Open(h.DataDir())->GetString(LanguageConfig::kPreferenceKey);
    }
};

TEST_F(LanguageSceneTest, ChoosingChineseRelabelsEveryOpenScreenAndLastsAcrossARestart) {
    // Another screen stands behind, with pages that are hidden now.
    BaseScene* behind = MySceneManager::GetBack()->Navigation<BaseScene>("tutorial_scene.prefab");
    ASSERT_NE(behind, nullptr);
    SettingScene* s = OpenSettings();
    LanguageScene* l = OpenFromSettings(s);
    // This pointer is used again after the choice, so the mark has to move within the existing
    // entries.
    mx::Node* english = Entry(l, "English");
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(english->Find("Choose")->ActiveSelf());

    ASSERT_TRUE(Tap(Entry(l, "简体中文")));
    EXPECT_EQ(TextOf(s, "main_canvas/root/title_background/title"), "设置");
    EXPECT_EQ(TextOf(l, "main_canvas/root/title_background/title"), "语言");
    // The first six bytes are two Chinese characters, at three bytes each in UTF-8. The text sits
    // on the tutorial's second page, which isn't showing.
    EXPECT_EQ(TextOf(behind, "main_canvas/root/pages/content/tutorial_2/text").substr(0, 6), "在牌");
    EXPECT_FALSE(english->Find("Choose")->ActiveSelf());
    EXPECT_TRUE(Entry(l, "简体中文")->Find("Choose")->ActiveSelf());
    EXPECT_EQ(SavedLanguage(), "ChineseSimplified") << "saved at once";

    Restart();
    // Both screens are opened anew, and no pointer from before the restart is used below.
    s = OpenSettings();
    EXPECT_EQ(TextOf(s, "main_canvas/root/title_background/title"), "设置");
    l = OpenFromSettings(s);
    EXPECT_TRUE(Entry(l, "简体中文")->Find("Choose")->ActiveSelf());
    ASSERT_TRUE(Tap(Entry(l, "English")));
    EXPECT_EQ(TextOf(s, "main_canvas/root/title_background/title"), "Settings");
    EXPECT_EQ(SavedLanguage(), "English");

    // OK and the back key close it; the settings stay.
    ASSERT_TRUE(Tap(l, "main_canvas/root/BtnOK"));
    h.Seconds(0.6);
    EXPECT_EQ(Top(), s);
}

TEST_F(LanguageSceneTest, FontLabelsTakeTheLanguagesFontAndKeepTheirsForAnUnknownOne) {
    mx::Node* n = mx::Node::Create("text");
    auto* label = n->AddComponent<mx::Label>();
    n->AddComponent<UIFontLabel>();
    EXPECT_EQ(label->GetFont(), "DejaVuSans");  // English names its font
    LanguageScene::ApplyLanguage("ChineseSimplified");
    EXPECT_EQ(label->GetFont(), "wqy-microhei");

    // A table naming a font that no file answers: the text keeps the one it has.
    if (auto config = mx::AssetBundles::Find("config.assetbundle")) mx::AssetBundles::Unload(config, false);
    bundle_test::TempFolder folder;
    bundle_test::WriteZip(folder / "texts.assetbundle", {{"assets/builds/config/normal_regions/English.json",
                                                          R"({"normal_font": "NoSuch.ttf"})"}});
    auto texts = mx::AssetBundles::LoadFromFile(folder / "texts.assetbundle");
    n->SetActive(false);  // hidden labels are refreshed too
    LanguageScene::ApplyLanguage("English");
    // English named DejaVuSans at the start, so this font shows that the label kept its current
    // one and didn't fall back to a default.
    EXPECT_EQ(label->GetFont(), "wqy-microhei");
    EXPECT_TRUE(AppHarness::LogContains("normal_font names NoSuch"));
    // Bundles and loaded texts are shared by the process. The small archive must go before the
    // data folder is loaded again, and the texts are cleared last, or later tests could still meet
    // the odd table.
    mx::AssetBundles::Unload(texts, false);
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    LocalizationHelper::Clear();
}

}  // namespace
