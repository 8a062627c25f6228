#pragma once
// Reads the combined layout sizes of a node and places children the way layout groups do:
// axis 0 is x, axis 1 is y; positions are offsets from the parent rect's left edge (x)
// or top edge (y, growing downwards), in reference pixels.

#include <vector>

#include "engine/Math.hpp"

namespace mx {

class Node;

class LayoutUtility {
public:
    // Combined over the node's enabled elements; nothing given reads 0 (preferred is
    // never below min).
    static float GetMinSize(const Node* node, int axis);
    static float GetPreferredSize(const Node* node, int axis);
    static float GetFlexibleSize(const Node* node, int axis);
    // Whether any enabled element speaks for the node.
    static bool HasLayoutElement(const Node* node);
    static bool IgnoresLayout(const Node* node);

    // The children a group arranges: active, not being destroyed, not ignoring layout.
    static std::vector<Node*> LayoutChildren(const Node* parent);

    // Sets the rect's size along an axis, keeping its anchors.
    static void SetSizeAlongAxis(Node* node, int axis, float size);
    // Anchors the child to the parent's top-left on that axis and places it; without a
    // size it keeps its current one.
    static void SetChildAlongAxis(Node* child, int axis, float pos, float size);
    static void SetChildAlongAxis(Node* child, int axis, float pos);

    static float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
};

}  // namespace mx
