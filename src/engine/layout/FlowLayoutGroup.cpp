/*
 * Measures the children, wraps them greedily into lines and places them. Items takes the sizes,
 * Lines does the wrapping, and both the vertical input and SetLayoutVertical run the two afresh,
 * as no lines are stored. The height reported therefore matches the placement only while the
 * rect's width and the children stay the same between the two calls.
 */
#include "engine/layout/FlowLayoutGroup.hpp"

#include <algorithm>

#include "engine/Node.hpp"
#include "engine/layout/LayoutUtility.hpp"

namespace mx {

void FlowLayoutGroup::HashSettings(Hasher& h) const {
    LayoutGroup::HashSettings(h);
    h.Add(spacing);
    h.Add(line_spacing);
}

std::vector<FlowLayoutGroup::Item> FlowLayoutGroup::Items() const {
    std::vector<Item> items;
    for (Node* c : Children()) {
        Vec2 size = c->RectSize();
        bool breaks = false;
        if (LayoutUtility::HasLayoutElement(c)) {
            size = {LayoutUtility::GetPreferredSize(c, 0), LayoutUtility::GetPreferredSize(c, 1)};
            breaks = LayoutUtility::GetFlexibleSize(c, 0) > 0;
        }
        // Negative sizes count as zero, so no child can pull the ones after it backwards.
        items.push_back({c, {std::max(size.x, 0.f), std::max(size.y, 0.f)}, breaks});
    }
    return items;
}

// The items are changeable because a breaking child gets its width here. With a width of 100 and a
// spacing of 10, children of 40, 40 and 30 give a first line of 90; the third would make it 130
// and starts the next line. Each round takes at least one child, so the loop ends even at a
// negative width.
std::vector<FlowLayoutGroup::Line> FlowLayoutGroup::Lines(std::vector<Item>& items, float inner_width) const {
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < items.size()) {
        Line line{i, i, 0, 0};
        while (i < items.size()) {
            Item& item = items[i];
            float gap = line.end > line.begin ? spacing : 0;
            if (item.breaks) {
                // Fills what is left of this line, and the next child starts a new one.
                item.size.x = std::max(0.f, inner_width - line.width - gap);
                line.width += gap + item.size.x;
                line.height = std::max(line.height, item.size.y);
                line.end = ++i;
                break;
            }
            // The first child of a line always goes in, however wide.
            if (line.end > line.begin && line.width + gap + item.size.x > inner_width + 0.001f) break;
            line.width += gap + item.size.x;
            line.height = std::max(line.height, item.size.y);
            line.end = ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

// At the narrowest each child has its own line, so the widest sets the minimum; the preferred
// width holds all on one line. Children of 40 and 60 with a spacing of 10 give 60 and 110, plus
// padding. Breaking children add no width of their own, since they only take what a line has left.
void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
    auto items = Items();
    float widest = 0, one_line = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].breaks) continue;
        widest = std::max(widest, items[i].size.x);
        one_line += items[i].size.x + (i > 0 ? spacing : 0);
    }
    SetTotals(0, padding.Horizontal() + widest, padding.Horizontal() + one_line, 0);
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
    auto items = Items();
    auto lines = Lines(items, RectOnAxis(0) - padding.Horizontal());
    float h = padding.Vertical();
    for (std::size_t i = 0; i < lines.size(); ++i) h += lines[i].height + (i > 0 ? line_spacing : 0);
    SetTotals(1, h, h, 0);
}

void FlowLayoutGroup::SetLayoutVertical() {
    auto items = Items();
    const float inner_width = RectOnAxis(0) - padding.Horizontal();
    auto lines = Lines(items, inner_width);
    float block = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) block += lines[i].height + (i > 0 ? line_spacing : 0);
    const float align_x = AlignmentOnAxis(0), align_y = AlignmentOnAxis(1);
    float y = StartOffset(1, block);
    for (const Line& line : lines) {
        // Each line is aligned by its own leftover: 60 used of 100 at an alignment of 0.5 starts
        // 20 past the padding.
        float x = padding.left + (inner_width - line.width) * align_x;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            LayoutUtility::SetChildAlongAxis(item.node, 0, x, item.size.x);
            LayoutUtility::SetChildAlongAxis(item.node, 1, y + (line.height - item.size.y) * align_y,
                                             item.size.y);
            x += item.size.x + spacing;
        }
        y += line.height + line_spacing;
    }
}

}  // namespace mx
