/*
 * Hashes the settings groups share, turns spare room and alignment into a start offset, and stores
 * the totals that parent groups read back as this node's element sizes.
 */
#include "engine/layout/LayoutGroup.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/layout/LayoutUtility.hpp"

namespace mx {

void LayoutGroup::HashSettings(Hasher& h) const {
    h.Add(padding.left);
    h.Add(padding.right);
    h.Add(padding.top);
    h.Add(padding.bottom);
    h.Add(static_cast<int>(child_alignment));
}

std::vector<Node*> LayoutGroup::Children() const {
    return LayoutUtility::LayoutChildren(node());
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(child_alignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::RectOnAxis(int axis) const {
    return LayoutUtility::Axis(node()->RectSize(), axis);
}

float LayoutGroup::StartOffset(int axis, float required_without_padding) const {
    // Width 200, padding 10 on both sides, content 100, centred: surplus 80, start 10 + 40 = 50.
    // Content that is too large makes the surplus negative, so centred content overflows on both
    // sides.
    float surplus = RectOnAxis(axis) - (required_without_padding + PaddingOnAxis(axis));
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    min_[axis] = min;
    // Preferred is raised to min, so readers can rely on preferred >= min.
    preferred_[axis] = std::max(min, preferred);
    flexible_[axis] = flexible;
}

}  // namespace mx
