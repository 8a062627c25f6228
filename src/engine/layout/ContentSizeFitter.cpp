/*
 * Sets the node's rect, one axis at a time, to the minimum or preferred size LayoutUtility
 * reports, and adds both fit modes to the settings hash; without a node nothing happens.
 */
#include "engine/layout/ContentSizeFitter.hpp"

#include "engine/Node.hpp"
#include "engine/layout/LayoutUtility.hpp"

namespace mx {

void ContentSizeFitter::HashSettings(Hasher& h) const {
    h.Add(static_cast<int>(horizontal_fit));
    h.Add(static_cast<int>(vertical_fit));
}

void ContentSizeFitter::Fit(int axis, FitMode mode) {
    if (mode == FitMode::Unconstrained || !node()) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(node(), axis)
                                          : LayoutUtility::GetPreferredSize(node(), axis);
    LayoutUtility::SetSizeAlongAxis(node(), axis, size);
}

}  // namespace mx
