/*
 * Puts a yes/no question on screen by popping a dialog template, filling its labels and wiring its
 * three buttons to one answer callback. The sure button answers true and both close buttons answer
 * false. The popped scene is returned so that the caller can close it.
 */
#include "screens/SettingMessage.hpp"

#include <memory>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "framework/BackgroundHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

BaseScene* SettingMessage::Ask(std::string_view template_name, std::string_view title_key,
                               std::string_view message_key, std::string_view sure_key,
                               std::string_view close_key, std::function<void(bool)> answer) {
    std::string_view name = template_name;
    if (!LoaderHelper::GetAsset<mx::Template>(name)) name = kOwnTemplate;
    auto* scene = MySceneManager::GetDefault()->Popup<BaseScene>(name, &SceneEffects::ScaleFadeInEffect, {},
                                                                 {}, BackgroundHelper::default_gray_color);
    if (!scene) {
        mx::log::Errorf("[Setting] no message dialog ({} or {}); the question is not asked", template_name,
                        kOwnTemplate);
        return nullptr;
    }
    mx::Node* root = scene->node();
    SetText(root, "main_canvas/root/background/title_label", Text(title_key));
    SetText(root, "main_canvas/root/message_label", Text(message_key));
    // An empty key blanks the label and skips the text lookup; the close label below follows the
    // same rule.
    SetText(root, "main_canvas/root/sure_button/label", sure_key.empty() ? std::string() : Text(sure_key));
    SetText(root, "main_canvas/root/close_button/label", close_key.empty() ? std::string() : Text(close_key));
    // Each handler keeps its own copy of reply, and those copies share this one callable, so any
    // state inside answer stays common to all three buttons.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
    auto reply = [shared](bool yes) {
        // Calling an empty std::function would throw, so a question without an answer callback is
        // allowed.
        if (*shared) (*shared)(yes);
    };
    OnClick(root, "main_canvas/root/sure_button", [reply] { reply(true); });
    OnClick(root, "main_canvas/root/close_button", [reply] { reply(false); });
    OnClick(root, "main_canvas/root/title_background/close_button", [reply] { reply(false); });
    return scene;
}
