/*
 * Lines children up along one axis and fits each one separately on the other. CalcAlongAxis
 * reduces the children to minimum, preferred and flexible totals, and SetChildrenAlongAxis shares
 * out the rect's size by those totals. Both read the children through ChildSizes, so they weigh a
 * child the same way. The totals must be computed for an axis before its children are placed, and
 * with the same children and settings, or the shares will not add up to the rect.
 */
#include "engine/layout/HorizontalOrVerticalLayoutGroup.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/layout/LayoutUtility.hpp"

namespace mx {

void HorizontalOrVerticalLayoutGroup::HashSettings(Hasher& h) const {
    LayoutGroup::HashSettings(h);
    h.Add(spacing);
    h.Add(child_control_width);
    h.Add(child_control_height);
    h.Add(child_force_expand_width);
    h.Add(child_force_expand_height);
}

// A child whose size is not controlled reports its current rect as both minimum and preferred, so
// its share never shrinks below that. Force expand raises the flexible weight to at least 1 and
// keeps a larger one.
void HorizontalOrVerticalLayoutGroup::ChildSizes(Node* child, int axis, bool control, bool expand, float& min,
                                                 float& preferred, float& flexible) const {
    if (control) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        min = preferred = LayoutUtility::Axis(child->RectSize(), axis);
        flexible = 0;
    }
    if (expand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    const bool control = axis == 0 ? child_control_width : child_control_height;
    const bool expand = axis == 0 ? child_force_expand_width : child_force_expand_height;
    // For a row vertical_ is false, so axis 1 is across; for a column it is axis 0.
    const bool across = vertical_ != (axis == 1);  // the axis the children are not lined up on
    const float pad = PaddingOnAxis(axis);
    float total_min = pad, total_preferred = pad, total_flexible = 0;
    auto children = Children();
    for (Node* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        // Across, the largest child decides; along the line, sizes add up. Three children of 50
        // with a spacing of 10 and a padding of 20 total 20 + 180 - 10 = 190.
        if (across) {
            total_min = std::max(total_min, min + pad);
            total_preferred = std::max(total_preferred, preferred + pad);
            total_flexible = std::max(total_flexible, flexible);
        } else {
            total_min += min + spacing;
            total_preferred += preferred + spacing;
            total_flexible += flexible;
        }
    }
    if (!across && !children.empty()) {
        total_min -= spacing;
        total_preferred -= spacing;
    }
    SetTotals(axis, total_min, total_preferred, total_flexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = RectOnAxis(axis);
    const bool control = axis == 0 ? child_control_width : child_control_height;
    const bool expand = axis == 0 ? child_force_expand_width : child_force_expand_height;
    const float alignment = AlignmentOnAxis(axis);
    const bool across = vertical_ != (axis == 1);
    auto children = Children();

    if (across) {
        const float inner = size - PaddingOnAxis(axis);
        for (Node* child : children) {
            float min, preferred, flexible;
            ChildSizes(child, axis, control, expand, min, preferred, flexible);
            // The inner max keeps the upper bound from falling below min, which std::clamp
            // requires. With an inner size of 200, a child of minimum 50 and preferred 120 gets
            // 120, or 200 if flexible; with an inner size of 30 it keeps 50 and overflows.
            float space = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            float start = StartOffset(axis, space);
            if (control) {
                LayoutUtility::SetChildAlongAxis(child, axis, start, space);
            } else {
                float in_cell = (space - LayoutUtility::Axis(child->RectSize(), axis)) * alignment;
                LayoutUtility::SetChildAlongAxis(child, axis, start + in_cell);
            }
        }
        return;
    }

    const float total_min = axis == 0 ? MinWidth() : MinHeight();
    const float total_preferred = axis == 0 ? PreferredWidth() : PreferredHeight();
    const float total_flexible = axis == 0 ? FlexibleWidth() : FlexibleHeight();
    float pos = axis == 0 ? padding.left : padding.top;
    float per_flexible = 0;
    const float surplus = size - total_preferred;
    if (surplus > 0) {
        // Spare room goes to the flexible children by weight: 80 over weights 1 and 3 gives 20 and
        // 60. With no weight at all, the whole block is moved by the alignment instead.
        if (total_flexible == 0)
            pos = StartOffset(axis, total_preferred - PaddingOnAxis(axis));
        else
            per_flexible = surplus / total_flexible;
    }
    // Short of the preferred total, every child shrinks in step towards its minimum.
    float toward_preferred = 1;
    // Equal totals would divide by zero, so the factor then stays 1. With totals of 100 and 200, a
    // size of 150 gives 0.5, and a child of minimum 20 and preferred 60 gets 40.
    if (total_min != total_preferred)
        toward_preferred = std::clamp((size - total_min) / (total_preferred - total_min), 0.f, 1.f);
    for (Node* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        float child_size = min + (preferred - min) * toward_preferred + flexible * per_flexible;
        if (control) {
            LayoutUtility::SetChildAlongAxis(child, axis, pos, child_size);
        } else {
            float in_cell = (child_size - LayoutUtility::Axis(child->RectSize(), axis)) * alignment;
            LayoutUtility::SetChildAlongAxis(child, axis, pos + in_cell);
        }
        // Advances by the share, not the child's rect, so an uncontrolled child keeps its own size
        // with the spare room around it.
        pos += child_size + spacing;
    }
}

}  // namespace mx
