/*
 * Shows one decoration in a popup: its texts at once, its picture when the bundle has loaded.
 * StartScene keeps the root node and a copy of the config, which the later steps read, so it has
 * to run before them. Both buttons end in the same Close, which tells the caller through the
 * callback.
 */
#include "aquarium/FishDecorationInfoScene.hpp"

#include <string>
#include <vector>

#include "aquarium/MyDecorationsHelper.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/ui/Button.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

void FishDecorationInfoScene::StartScene(const DecorationConfig& config, std::function<void()> callback) {
    root = node()->Find("main_canvas/root");
    decoration_config = config;
    callback_ = std::move(callback);
    scene_close_button = ButtonAt(root, "title_background/close_button");
    button_ok = ButtonAt(root, "button_layouts/button_ok");
    for (mx::Button* b : {scene_close_button, button_ok})
        if (b) b->onClick.AddListener([this] { Close(); });
    ShowDecoration();
}

void FishDecorationInfoScene::Close() {
    // A second tap while the popup fades out stops here, so the callback runs at most once.
    if (closed_) return;
    closed_ = true;
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
    if (callback_) callback_();
}

void FishDecorationInfoScene::ShowDecoration() {
    const DecorationDescribeConfig* text = MyDecorationsHelper::GetDecorationDescribeConfig(decoration_config.identifier);
    std::string title = text ? text->GetTitle() : std::string();
    // Without a describe entry, or with an empty title, the name from the decoration table is
    // shown.
    if (title.empty()) title = decoration_config.name;
    SetText(root, "title_background/title_label", title);
    // An empty string is still set, so the template's sample text does not remain.
    SetText(root, "message_label", text ? text->GetDescribe() : std::string());
    StartRoutine(UpdateDecorationView());
}

mx::Routine FishDecorationInfoScene::UpdateDecorationView() {
    const std::string bundle = MyDecorationsHelper::AssetBundleName(decoration_config.identifier);
    {
        mx::Routine load = AssetbundleHelper::LoadingBundleWithAzure(bundle);
        co_await load;
    }
    const std::vector<std::string> in_bundle{bundle};
    // The thumbnail template is preferred; a bundle without one falls back to the decoration's
    // full template.
    auto model = LoaderHelper::GetAsset<mx::Template>(in_bundle, decoration_config.identifier + "_thumbnail.prefab");
    if (!model) model = LoaderHelper::GetAsset<mx::Template>(in_bundle, decoration_config.identifier + ".prefab");
    mx::Node* holder = root ? root->Find("fish_display/fish_thumbnail") : nullptr;
    if (!model || !holder) {
        if (!model) mx::log::Warningf("[Collection] no picture of {} in {}", decoration_config.identifier, bundle);
        // The popup stays open with its texts and no picture.
        co_return;
    }
    mx::Node* picture = model->Instantiate(holder);
    // Position and scale are reset so that the picture sits on the holder at normal size, whatever
    // the template was saved with.
    picture->position = {0, 0, 0};
    picture->scale = {1, 1, 1};
}
