/*
 * Asks the localization for a font name, strips the extension and sets the font if the library can
 * locate it.
 */
#include "framework/UIFontLabel.hpp"

#include <set>
#include <string>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/render/FontLibrary.hpp"
#include "engine/ui/Label.hpp"
#include "framework/LocalizationHelper.hpp"

void UIFontLabel::Refresh() {
    if (!text && node()) text = node()->GetComponent<mx::Label>();
    mx::Label* label = text.Get();
    if (!label) return;
    std::string font = LocalizationHelper::Get()->GetString("normal_font", "");
    // An empty text or the key itself coming back counts as no font named, so the label stays as
    // it is without a warning.
    if (font.empty() || font == "normal_font") return;
    // "wqy-microhei.ttc" becomes "wqy-microhei"; a name whose only dot comes first is kept whole.
    if (const auto dot = font.rfind('.'); dot != std::string::npos && dot > 0) font.resize(dot);
    if (mx::FontLibrary::Locate(font).empty()) {
        // Shared by all font labels, so each unknown name is logged once, not at every refresh.
        static std::set<std::string> warned;
        if (warned.insert(font).second)
            mx::log::Warningf(
                "[Localization] normal_font names {}, which no font file answers; the text keeps {}", font,
                label->GetFont().empty() ? std::string("its font") : label->GetFont());
        return;
    }
    label->SetFont(font);
}
