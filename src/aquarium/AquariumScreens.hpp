#pragma once
// Layout steps the aquarium's screens share.

namespace mx {
class Node;
}

class AquariumScreens {
public:
    // A vertically stretched scroll view moved down by the screen's top inset, with its
    // bottom edge on its anchor: the list starts below the notch and still reaches the
    // bottom. Nothing for a null node.
    static void FitBelowNotch(mx::Node* view);
};
