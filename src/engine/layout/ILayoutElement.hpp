#pragma once
// What a layout group asks of a child: minimum, preferred and flexible sizes per axis, in
// reference pixels (flexible is a weight). A negative value means "not given", so several
// elements on one node combine (the largest given value wins). Components that know their
// natural size (text, layout groups) implement it; the Calculate calls come bottom-up
// before the values are read, width before height.

namespace mx {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;

    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    // The node stays out of its parent's layout altogether (LayoutElement's ignore_layout).
    virtual bool IgnoreLayout() const { return false; }
};

}  // namespace mx
