/*
 * Shows a reward's amount as text and, for a booster, its icon. BoosterNumberUI hands the config
 * to the NumberUI found below its node, so that component decides whether the number gets an "x"
 * in front.
 */
#include "screens/NumberUI.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "framework/StringExtension.hpp"

void NumberUI::Write(const std::string& text) {
    if (mx::Label* label = node()->GetComponentInChildren<mx::Label>(true)) label->SetText(text);
}

void LongNumberUI::UpdateNumberUI(const BoosterConfig& booster_config) {
    Write(StringExtension::ToLongString(booster_config.number));
}

void XLongNumberUI::UpdateNumberUI(const BoosterConfig& booster_config) {
    Write("x" + StringExtension::ToLongString(booster_config.number));
}

NumberUI* BoosterNumberUI::Number() const {
    return node()->GetComponentInChildren<NumberUI>(true);
}

void BoosterNumberUI::UpdateBoosterUI(const BoosterConfig* booster_config) {
    if (!booster_config) return;
    if (NumberUI* number = Number()) number->UpdateNumberUI(*booster_config);
    // A missing icon node or image is skipped; the sprite name comes from the booster id, so "abc"
    // asks for "icon_abc.png".
    if (mx::Node* icon = node()->Find("icon"))
        if (auto* image = icon->GetComponent<mx::Image>())
            image->SetSprite(std::string_view("icon_" + booster_config->booster + ".png"));
}

void BoosterNumberUI::UpdateRotate(mx::Vec3 localEulerAngles) {
    if (mx::Node* icon = node()->Find("icon")) icon->rotation_z = localEulerAngles.z;
    if (NumberUI* number = Number()) {
        number->node()->rotation_z = localEulerAngles.z;
        // Changes the sibling order for good: a later call with angle 0 undoes the rotation only.
        number->node()->SetAsFirstSibling();
    }
}
