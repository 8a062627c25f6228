#pragma once
// The language screen ("language_scene" in "language.assetbundle"): one entry per language
// of "languages.json", the current one marked. Choosing one saves the preference
// "Language" at once and relabels every open screen without a restart.

#include <functional>
#include <string_view>

#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"
#include "framework/LanguageItemConfig.hpp"

namespace mx {
class Node;
}

class LanguageScene : public BaseScene {
public:
    static constexpr std::string_view kBundle = "language.assetbundle";
    static constexpr std::string_view kTemplate = "language_scene";
    static constexpr std::string_view kItemTemplate = "button_language1";
    static constexpr std::string_view kContent = "main_canvas/root/languages/viewport/content";

    // Loads the bundle and pops the screen (scale-and-fade-in, dimming 0.8); null with an
    // error line when the bundle or the template is missing.
    static LanguageScene* OpenLanguage(std::function<void()> close_action);

    void StartLanguage(std::function<void()> close_action);

    // Makes the language current: saved at once, the text cache emptied, every localized
    // label and font label of every open screen refreshed. An empty file name does nothing.
    static void ApplyLanguage(const std::string& file_name);

private:
    void Select(mx::Node* mark, const LanguageItemConfig& item);
    void Close();

    mx::Weak<mx::Node> current_mark_;
    std::function<void()> close_action_;
    bool closing_ = false;
};
