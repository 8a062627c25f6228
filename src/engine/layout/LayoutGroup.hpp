#pragma once
// The base of the layout groups: arranges the node's layout children (active, not ignoring
// layout) inside the rect less its padding, and reports the sizes that arrangement needs
// as its own layout element (so groups nest and a content-size fitter can follow them).
// Reference pixels; child_alignment places what does not fill the rect.

#include <vector>

#include "engine/layout/ILayoutElement.hpp"
#include "engine/layout/LayoutController.hpp"
#include "engine/ui/Label.hpp"

namespace mx {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

class LayoutGroup : public LayoutController, public ILayoutElement {
public:
    Padding padding;
    TextAnchor child_alignment = TextAnchor::UpperLeft;

    LayoutGroup() { layout_roles_ |= kLayoutGroup; }
    ILayoutElement* AsLayoutElement() override { return this; }

    float MinWidth() const override { return min_[0]; }
    float PreferredWidth() const override { return preferred_[0]; }
    float FlexibleWidth() const override { return flexible_[0]; }
    float MinHeight() const override { return min_[1]; }
    float PreferredHeight() const override { return preferred_[1]; }
    float FlexibleHeight() const override { return flexible_[1]; }

protected:
    bool ReadsChildren() const override { return true; }
    void HashSettings(Hasher& h) const override;

    std::vector<Node*> Children() const;
    // 0 (left / top) to 1 (right / bottom) along the axis.
    float AlignmentOnAxis(int axis) const;
    // Where content of that size (padding excluded) starts along the axis.
    float StartOffset(int axis, float required_without_padding) const;
    float PaddingOnAxis(int axis) const { return axis == 0 ? padding.Horizontal() : padding.Vertical(); }
    float RectOnAxis(int axis) const;
    void SetTotals(int axis, float min, float preferred, float flexible);

private:
    float min_[2]{0, 0};
    float preferred_[2]{0, 0};
    float flexible_[2]{0, 0};
};

}  // namespace mx
