/*
 * Recolours a text and toggles the effects on its node. Take records the normal colour before
 * SetGray first changes it.
 */
#include "framework/UILabel.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Gradient.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Shadow.hpp"

void UILabel::Take() {
    // A second reading could mistake gray_color for the normal colour.
    if (taken_) return;
    taken_ = true;
    text_ = GetComponent<mx::Label>();
    if (mx::Label* t = text_.Get()) normal_color_ = t->GetColor();
}

void UILabel::SetGray(bool gray) {
    Take();
    if (mx::Label* t = text_.Get()) t->SetColor(gray ? gray_color : normal_color_);
    if (!node()) return;
    // Outlines (plain, box, circle) are shadows too.
    for (mx::Shadow* s : node()->GetComponents<mx::Shadow>()) s->enabled = !gray;
    // Effects are looked up at each call, so ones added later follow too; going back to normal
    // enables every one found.
    for (mx::Gradient* g : node()->GetComponents<mx::Gradient>()) g->enabled = !gray;
}
