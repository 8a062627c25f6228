#pragma once
// A row or a column of children, spacing apart. With child_control_* the group sets the
// children's sizes from their layout elements (min, then up to preferred as room allows,
// then the surplus shared by flexible weight); without, children keep their sizes and are
// aligned in their slots. child_force_expand_* gives every child a flexible weight of at
// least 1, so the children spread over the whole rect.

#include "engine/layout/LayoutGroup.hpp"

namespace mx {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool child_control_width = false;
    bool child_control_height = false;
    bool child_force_expand_width = false;
    bool child_force_expand_height = false;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool is_vertical) : vertical_(is_vertical) {}

    void HashSettings(Hasher& h) const override;
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

private:
    void ChildSizes(Node* child, int axis, bool control, bool expand, float& min, float& preferred,
                    float& flexible) const;
    bool vertical_;
};

}  // namespace mx
