/*
 * Switches a text and its two shadow sets between normal and gray. Take has to record the text's
 * colour before the first recolouring, so both Awake and SetGray go through it.
 */
#include "framework/UIGrayLabel.hpp"

#include "engine/ui/Label.hpp"
#include "engine/ui/Shadow.hpp"

void UIGrayLabel::Take() {
    // If SetGray comes before Awake, the later Awake stops here and neither undoes the gray look
    // nor records gray as the normal colour.
    if (taken_) return;
    taken_ = true;
    text_ = GetComponent<mx::Label>();
    if (mx::Label* t = text_.Get()) normal_color_ = t->GetColor();
    ShowShadows(false);
}

void UIGrayLabel::ShowShadows(bool gray) {
    for (auto& s : GrayShadows)
        if (mx::Shadow* shadow = s.Get()) shadow->enabled = gray;
    for (auto& s : NormalShadows)
        if (mx::Shadow* shadow = s.Get()) shadow->enabled = !gray;
}

void UIGrayLabel::SetGray(bool gray) {
    Take();
    if (mx::Label* t = text_.Get()) t->SetColor(gray ? gray_color : normal_color_);
    ShowShadows(gray);
}
