#pragma once
// Children in cells of one size, filled along start_axis from start_corner. The number of
// columns follows the rect's width (Flexible) or a fixed count of columns or rows. Every
// child is sized to the cell. Reference pixels.

#include "engine/layout/LayoutGroup.hpp"

namespace mx {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup final : public LayoutGroup {
public:
    Vec2 cell_size{100, 100};
    Vec2 spacing;
    GridCorner start_corner = GridCorner::UpperLeft;
    GridAxis start_axis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraint_count = 2;  // below 1 reads 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override {}
    // Cells are placed once the width is known, both axes at once.
    void SetLayoutVertical() override;

protected:
    void HashSettings(Hasher& h) const override;

private:
    int Count() const { return constraint_count < 1 ? 1 : constraint_count; }
    // Cells that fit along the axis in the rect (at least 1).
    int FitCount(int axis) const;
};

}  // namespace mx
