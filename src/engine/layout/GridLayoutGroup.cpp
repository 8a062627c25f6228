/*
 * Lays children out in equal cells. The horizontal input turns the child count and constraint into
 * widths, the vertical input derives the rows, and SetLayoutVertical works out the counts again
 * and places each child on both axes. In Flexible mode rows and placement depend on the rect's
 * width through FitCount, so the width has to be settled before either runs.
 */
#include "engine/layout/GridLayoutGroup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Node.hpp"
#include "engine/layout/LayoutUtility.hpp"

namespace mx {
namespace {
// Written so that a huge count from a template cannot overflow.
int CeilDiv(int a, int b) {
    // Divides first and adds one for a remainder: 7 by 3 gives 2 + 1 = 3.
    return b <= 0 ? a : a / b + (a % b != 0 ? 1 : 0);
}
}  // namespace

void GridLayoutGroup::HashSettings(Hasher& h) const {
    LayoutGroup::HashSettings(h);
    h.Add(cell_size);
    h.Add(spacing);
    h.Add(static_cast<int>(start_corner));
    h.Add(static_cast<int>(start_axis));
    h.Add(static_cast<int>(constraint));
    h.Add(constraint_count);
}

// A line of n cells has n - 1 gaps, so one gap is added to the room before dividing: 320 of room
// with cells of 100 and gaps of 10 gives 330 / 110 = 3. The extra 0.001 keeps rounding from losing
// a cell that fits exactly.
int GridLayoutGroup::FitCount(int axis) const {
    float cell = LayoutUtility::Axis(cell_size, axis), gap = LayoutUtility::Axis(spacing, axis);
    // A cell with no extent fits any number of times; one child count is the useful cap.
    if (cell + gap <= 0) return std::numeric_limits<int>::max();
    float room = RectOnAxis(axis) - PaddingOnAxis(axis) + gap + 0.001f;
    float n = std::floor(room / (cell + gap));
    if (!std::isfinite(n) || n < 1) return 1;
    // Converting a float too large for int is undefined, so the count saturates; both callers then
    // cap it by the number of children.
    return n > 1e9f ? std::numeric_limits<int>::max() : static_cast<int>(n);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    int n = static_cast<int>(Children().size());
    int min_columns = 1, preferred_columns = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        min_columns = preferred_columns = Count();
    } else if (constraint == GridConstraint::FixedRowCount) {
        min_columns = preferred_columns = std::max(1, CeilDiv(n, Count()));
    } else {
        // Flexible prefers a roughly square grid: 10 children ask for 4 columns, while the minimum
        // stays at one.
        preferred_columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
    }
    auto width = [&](int columns) {
        // One gap fewer than columns: 3 columns of 100 with a spacing of 10 take 330 - 10 = 320,
        // plus padding.
        return padding.Horizontal() + (cell_size.x + spacing.x) * static_cast<float>(columns) - spacing.x;
    };
    SetTotals(0, width(min_columns), width(preferred_columns), 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(Children().size());
    int rows;
    if (constraint == GridConstraint::FixedColumnCount)
        rows = CeilDiv(n, Count());
    else if (constraint == GridConstraint::FixedRowCount)
        rows = Count();
    else
        rows = CeilDiv(n, std::min(FitCount(0), std::max(n, 1)));
    // Without children the group still asks for at least one row's height.
    rows = std::max(rows, 1);
    float h = padding.Vertical() + (cell_size.y + spacing.y) * static_cast<float>(rows) - spacing.y;
    SetTotals(1, h, h, 0);
}

void GridLayoutGroup::SetLayoutVertical() {
    auto children = Children();
    const int n = static_cast<int>(children.size());
    // The clamps below need an upper bound of at least 1, so an empty group has to leave here.
    if (n == 0) return;
    int columns, rows;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = Count();
        rows = CeilDiv(n, columns);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = Count();
        columns = CeilDiv(n, rows);
    } else {
        columns = FitCount(0);
        rows = FitCount(1);
    }
    int per_line, used_columns, used_rows;
    if (start_axis == GridAxis::Horizontal) {
        // per_line is how many cells are filled before moving to the next line. The used counts
        // cover only occupied cells, so alignment moves the real block: 5 children with room for 4
        // columns and 4 rows use 4 columns and 2 rows.
        per_line = std::clamp(columns, 1, n);
        used_columns = per_line;
        used_rows = std::clamp(rows, 1, CeilDiv(n, per_line));
    } else {
        per_line = std::clamp(rows, 1, n);
        used_rows = per_line;
        used_columns = std::clamp(columns, 1, CeilDiv(n, per_line));
    }
    // A fixed count may hold fewer cells than there are children; those go on past the
    // last line rather than overlapping the first.
    const float required_x =
        static_cast<float>(used_columns) * cell_size.x + static_cast<float>(used_columns - 1) * spacing.x;
    const float required_y =
        static_cast<float>(used_rows) * cell_size.y + static_cast<float>(used_rows - 1) * spacing.y;
    const float start_x = StartOffset(0, required_x), start_y = StartOffset(1, required_y);
    const bool from_right = start_corner == GridCorner::UpperRight || start_corner == GridCorner::LowerRight;
    const bool from_bottom = start_corner == GridCorner::LowerLeft || start_corner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (start_axis == GridAxis::Horizontal) {
            x = i % per_line;
            y = i / per_line;
        } else {
            x = i / per_line;
            y = i % per_line;
        }
        // Mirrors the index inside the used block: of 3 columns, 0 becomes 2. An index past the
        // block turns negative, so the extra children run out beyond the opposite edge.
        if (from_right) x = used_columns - 1 - x;
        if (from_bottom) y = used_rows - 1 - y;
        LayoutUtility::SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0,
                                         start_x + (cell_size.x + spacing.x) * static_cast<float>(x),
                                         cell_size.x);
        LayoutUtility::SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1,
                                         start_y + (cell_size.y + spacing.y) * static_cast<float>(y),
                                         cell_size.y);
    }
}

}  // namespace mx
