#pragma once
// A copy of a piece template for widgets that multiply one (rich-text pieces, arc
// letters): a new node with the template's name, rect and label or image look, under
// parent. Components other than a label or an image are not copied.

namespace mx {
class Node;
}

class WidgetCopy {
public:
    static mx::Node* Copy(const mx::Node& source, mx::Node* parent);
};
