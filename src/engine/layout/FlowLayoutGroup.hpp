#pragma once
// Children side by side, wrapped into lines at the rect's inner width (as words in a
// text). Each child takes its preferred size when it has a layout element, else keeps its
// rect's size. A child with a flexible width takes the rest of its line and ends it (a
// line break). child_alignment places each line in the width, the block of lines in the
// height, and each child within its line's height. Reference pixels.

#include <vector>

#include "engine/layout/LayoutGroup.hpp"

namespace mx {

class FlowLayoutGroup final : public LayoutGroup {
public:
    float spacing = 0;       // between children on a line
    float line_spacing = 0;  // between lines

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override {}
    // Lines need the final width: both axes are placed here.
    void SetLayoutVertical() override;

protected:
    void HashSettings(Hasher& h) const override;

private:
    struct Item {
        Node* node;
        Vec2 size;
        bool breaks;
    };
    struct Line {
        std::size_t begin, end;
        float width, height;
    };
    std::vector<Item> Items() const;
    std::vector<Line> Lines(std::vector<Item>& items, float inner_width) const;
};

}  // namespace mx
