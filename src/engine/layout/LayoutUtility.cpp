/*
 * Reads a node's layout elements as one size per quantity and axis, and writes rects for the
 * groups. On the reading side ForEachElement filters out dead and disabled components, Read picks
 * one value and Combined keeps the largest. On the writing side offsets from the parent's top-left
 * become anchors, size and anchored position. Nothing is cached, so each call asks the elements
 * again.
 */
#include "engine/layout/LayoutUtility.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"
#include "engine/layout/ILayoutElement.hpp"
#include "engine/layout/LayoutElement.hpp"

namespace mx {
namespace {

enum class Quantity { Min, Preferred, Flexible };

bool Live(const Component* c) {
    return c && !c->IsPendingDestroy() && c->IsActiveAndEnabled();
}

template <class F>
void ForEachElement(const Node* node, F&& f) {
    if (!node) return;
    for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
        Component* c = node->GetComponentAt(i);
        if (!Live(c)) continue;
        if (ILayoutElement* e = c->AsLayoutElement()) f(*e);
    }
}

float Read(const ILayoutElement& e, Quantity q, int axis) {
    switch (q) {
        case Quantity::Min:
            return axis == 0 ? e.MinWidth() : e.MinHeight();
        case Quantity::Preferred:
            return axis == 0 ? e.PreferredWidth() : e.PreferredHeight();
        case Quantity::Flexible:
            return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
    }
    return -1;
}

// Largest given value; a broken (non-finite) one counts as not given.
float Combined(const Node* node, Quantity q, int axis) {
    // Starting at 0 makes a node without elements, or with only negative values, read 0. Elements
    // giving -1, 80 and 120 combine to 120.
    float best = 0;
    ForEachElement(node, [&](const ILayoutElement& e) {
        float v = Read(e, q, axis);
        if (std::isfinite(v) && v >= 0) best = std::max(best, v);
    });
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const Node* node, int axis) {
    return Combined(node, Quantity::Min, axis);
}

float LayoutUtility::GetPreferredSize(const Node* node, int axis) {
    // A min of 50 from one element beats a preferred size of 30 from another, so the result is 50.
    return std::max(Combined(node, Quantity::Min, axis), Combined(node, Quantity::Preferred, axis));
}

float LayoutUtility::GetFlexibleSize(const Node* node, int axis) {
    return Combined(node, Quantity::Flexible, axis);
}

bool LayoutUtility::HasLayoutElement(const Node* node) {
    bool any = false;
    ForEachElement(node, [&](const ILayoutElement&) { any = true; });
    return any;
}

bool LayoutUtility::IgnoresLayout(const Node* node) {
    // Read every frame by the layout's change check: no list, no cast.
    bool ignored = false;
    // One live element asking for it is enough; a disabled LayoutElement no longer takes its node
    // out of the layout.
    ForEachElement(node, [&ignored](const ILayoutElement& e) { ignored = ignored || e.IgnoreLayout(); });
    return ignored;
}

std::vector<Node*> LayoutUtility::LayoutChildren(const Node* parent) {
    std::vector<Node*> out;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        Node* c = parent->GetChild(i);
        // LayoutController::Fingerprint applies the same tests to the children. Keep the two in
        // step, or a child could enter or leave the layout without the change being noticed.
        if (c && c->ActiveSelf() && !c->IsPendingDestroy() && !IgnoresLayout(c)) out.push_back(c);
    }
    return out;
}

void LayoutUtility::SetSizeAlongAxis(Node* node, int axis, float size) {
    // The rect's size is the size field plus the anchors' share of the parent. For a wanted width
    // of 300 in a parent 400 wide with anchors at 0.25 and 0.75, the share is 200 and size.x
    // becomes 100. Without a parent the share is 0.
    Vec2 parent = node->Parent() ? node->Parent()->RectSize() : Vec2{};
    if (axis == 0)
        node->size.x = size - parent.x * (node->anchor_max.x - node->anchor_min.x);
    else
        node->size.y = size - parent.y * (node->anchor_max.y - node->anchor_min.y);
}

void LayoutUtility::SetChildAlongAxis(Node* child, int axis, float pos, float size) {
    // Read before the anchors change, so that the other axis can be written back as it was.
    Vec2 anchored = child->AnchoredPosition();
    if (axis == 0) {
        child->anchor_min.x = child->anchor_max.x = 0;
        child->size.x = size;
        // The anchored position refers to the pivot, not the left edge: pos 10, size 100 and pivot
        // 0.5 give 60.
        anchored.x = pos + size * child->pivot.x;
    } else {
        child->anchor_min.y = child->anchor_max.y = 1;
        child->size.y = size;
        // The y axis grows upwards while pos grows downwards from the top, hence the sign and the
        // 1 - pivot: pos 10, size 40 and pivot 0.5 give -30.
        anchored.y = -(pos + size * (1 - child->pivot.y));
    }
    // The other axis's anchors are unchanged, so its anchored position stays as read.
    child->SetAnchoredPosition(anchored);
}

void LayoutUtility::SetChildAlongAxis(Node* child, int axis, float pos) {
    // RectSize() is evaluated before the anchors collapse to a point, so a child stretched to 400
    // keeps 400.
    SetChildAlongAxis(child, axis, pos, Axis(child->RectSize(), axis));
}

}  // namespace mx
