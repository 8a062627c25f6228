#pragma once
// The yes/no questions the settings screen asks (a new deal for the new draw mode,
// quitting): one call, so the dialog behind them can change in one place. The dialog is
// the named template when it exists, else the settings bundle's own
// "setting_message_scene.prefab", popped on the default layer (scale-and-fade-in, dimming
// 0.8) and bound by the message dialog's object paths: "main_canvas/root/background/
// title_label", "main_canvas/root/message_label", "main_canvas/root/sure_button" (true),
// "main_canvas/root/close_button" and "main_canvas/root/title_background/close_button"
// (false). Texts are keys of "normal_regions". The dialog does not close itself.

#include <functional>
#include <string_view>

class BaseScene;

class SettingMessage {
public:
    static constexpr std::string_view kOwnTemplate = "setting_message_scene.prefab";

    // The dialog, or null (an error line) when neither template can be found.
    static BaseScene* Ask(std::string_view template_name, std::string_view title_key,
                          std::string_view message_key, std::string_view sure_key, std::string_view close_key,
                          std::function<void(bool)> answer);
};
