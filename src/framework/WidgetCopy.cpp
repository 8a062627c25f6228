/*
 * Makes a new node from a template node by copying its rect fields and then, where present, its
 * label and image settings through their getters and setters. The template's children are not
 * walked, so only the one node is copied, and a visual property not listed here stays at the new
 * component's default.
 */
#include "framework/WidgetCopy.hpp"

#include "engine/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

mx::Node* WidgetCopy::Copy(const mx::Node& source, mx::Node* parent) {
    mx::Node* n = mx::Node::Create(source.name, parent);
    n->anchor_min = source.anchor_min;
    n->anchor_max = source.anchor_max;
    n->pivot = source.pivot;
    n->position = source.position;
    n->size = source.size;
    n->scale = source.scale;
    n->rotation_z = source.rotation_z;
    if (const auto* from = source.GetComponent<mx::Label>()) {
        auto* to = n->AddComponent<mx::Label>();
        to->SetFont(from->GetFont());
        to->SetFontSize(from->GetFontSize());
        to->SetAlignment(from->GetAlignment());
        to->SetColor(from->GetColor());
        to->SetText(from->GetText());
    }
    if (const auto* from = source.GetComponent<mx::Image>()) {
        auto* to = n->AddComponent<mx::Image>();
        to->SetSprite(from->GetSprite());
        to->SetColor(from->GetColor());
    }
    return n;
}
