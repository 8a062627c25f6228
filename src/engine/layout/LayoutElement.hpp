#pragma once
// Sizes set by hand for a layout child (templates use it for spacers and line breaks):
// each value below 0 is left to the node's other elements. ignore_layout takes the node
// out of its parent's layout altogether.

#include "engine/Component.hpp"
#include "engine/layout/ILayoutElement.hpp"

namespace mx {

class LayoutElement final : public Component, public ILayoutElement {
public:
    float min_width = -1;
    float min_height = -1;
    float preferred_width = -1;
    float preferred_height = -1;
    float flexible_width = -1;
    float flexible_height = -1;
    bool ignore_layout = false;

    ILayoutElement* AsLayoutElement() override { return this; }

    float MinWidth() const override { return min_width; }
    float PreferredWidth() const override { return preferred_width; }
    float FlexibleWidth() const override { return flexible_width; }
    float MinHeight() const override { return min_height; }
    float PreferredHeight() const override { return preferred_height; }
    float FlexibleHeight() const override { return flexible_height; }
    bool IgnoreLayout() const override { return ignore_layout; }
};

}  // namespace mx
