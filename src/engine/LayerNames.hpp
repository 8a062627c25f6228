#pragma once
// The render layers by name, as content and game code call them; a node's `layer` and a
// camera's culling mask use the numbers. "aquarium_layer" holds the live aquarium.

#include <string_view>

namespace mx {

class Node;

class LayerNames {
public:
    static constexpr int kDefault = 0;
    static constexpr int kUi = 5;
    static constexpr int kAquarium = 8;

    // The layer's number; -1 for a name the table does not know.
    static int NameToLayer(std::string_view name);
    // Puts the node and everything below it on the named layer; an unknown name is warned
    // and nothing changes. False then.
    static bool SetLayerRecursively(Node* node, std::string_view name);
    static void SetLayerRecursively(Node* node, int layer);
};

}  // namespace mx
