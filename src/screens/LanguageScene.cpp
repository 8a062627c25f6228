/*
 * Lists the available languages and switches the whole app to the one pressed. OpenLanguage loads
 * the bundle, pops the screen and passes on to StartLanguage, which works out the current
 * language, builds the entries and wires the buttons. A press goes through Select, which moves the
 * mark, to ApplyLanguage, which stores the preference, drops the cached texts and refreshes the
 * open scenes. Close ends the visit and runs the caller's action.
 */
#include "screens/LanguageScene.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LanguageConfig.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/UILocalization.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

// On failure the caller gets null and close_action is not run, so anything that waits for it has
// to check the result.
LanguageScene* LanguageScene::OpenLanguage(std::function<void()> close_action) {
    if (!AssetbundleHelper::LoadBundleNow(kBundle)) {
        mx::log::Errorf("[Setting] {} could not be loaded; the languages do not open", kBundle);
        return nullptr;
    }
    auto* scene = MySceneManager::GetDefault()->Popup<LanguageScene>(
        kTemplate, &SceneEffects::ScaleFadeInEffect, {}, {}, BackgroundHelper::default_gray_color);
    if (scene) scene->StartLanguage(std::move(close_action));
    return scene;
}

void LanguageScene::StartLanguage(std::function<void()> close_action) {
    close_action_ = std::move(close_action);
    mx::Node* root = node();
    std::optional<LanguageConfig> config = LanguageConfig::GetLanguageConfig();
    std::string current = config ? config->GetLanguageFile() : std::string(LanguageConfig::kFallbackLanguage);
    // A language whose table is not there is not what the texts show.
    if (!LoaderHelper::IsAssetInMemory(current + ".json")) current = "English";

    mx::Node* content = root->Find(kContent);
    auto item_template = LoaderHelper::GetAsset<mx::Template>(kItemTemplate);
    if (!item_template)
        mx::log::Errorf("[Setting] no {} template; the languages are not listed", kItemTemplate);
    // The list needs all three, but the buttons below are wired regardless, so a screen without
    // entries can still be closed.
    if (content && item_template && config) {
        for (const LanguageItemConfig& item : config->Configs) {
            mx::Node* entry = item_template->Instantiate(content);
            if (mx::Node* icon = entry->Find("icon"))
                if (auto* image = icon->GetComponent<mx::Image>())
                    image->SetSprite(std::string_view(item.SpritePath));
            SetText(entry, "label", item.Title);
            mx::Node* mark = entry->Find("Choose");
            const bool chosen = item.FileName == current;
            if (mark) mark->SetActive(chosen);
            if (chosen && mark) current_mark_ = mark;
            if (auto* button = entry->GetComponent<mx::Button>()) {
                mx::Weak<mx::Node> weak_mark(mark);
                // The item is captured by copy because config is a local that ends with this
                // method, long before a press.
                button->onClick.AddListener([this, weak_mark, item] {
                    ButtonSound();
                    Select(weak_mark.Get(), item);
                });
            }
        }
    }
    OnClick(root, "main_canvas/root/BtnOK", [this] { Close(); });
    OnClick(root, "main_canvas/root/title_background/close_button", [this] { Close(); });
}

void LanguageScene::Select(mx::Node* mark, const LanguageItemConfig& item) {
    // The old mark goes off before the new one comes on; the other way round, pressing the current
    // language again would leave it unmarked.
    if (mx::Node* old = current_mark_.Get()) old->SetActive(false);
    if (mark) mark->SetActive(true);
    current_mark_ = mark;
    ApplyLanguage(item.FileName);
}

void LanguageScene::ApplyLanguage(const std::string& file_name) {
    if (file_name.empty()) return;
    // Neither a missing store nor a failed save stops the refresh below.
    if (mx::PreferenceStore* store = mx::PreferenceStore::Current()) {
        store->SetString(LanguageConfig::kPreferenceKey, file_name);
        if (!store->Save())
            mx::log::Error("[Setting] the language could not be saved; it lasts until the app ends");
    }
    // The cache has to be emptied before the refresh, or labels could be filled from the previous
    // language's texts.
    LocalizationHelper::Clear();
    for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i)
        UILocalization::RefreshAll(mx::Scene::GetRoot(i));
}

// The flag keeps a second press from closing again and running the action twice.
void LanguageScene::Close() {
    if (closing_) return;
    closing_ = true;
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    if (close_action_) close_action_();
}
