/*
 * Maps layer names to numbers through a small fixed table and writes a layer onto a whole node
 * subtree.
 */
#include "engine/LayerNames.hpp"

#include <array>
#include <utility>

#include "engine/Log.hpp"
#include "engine/Node.hpp"

namespace mx {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 4> kLayers{{
    {"Default", LayerNames::kDefault},
    {"UI", LayerNames::kUi},
    {"aquarium_layer", LayerNames::kAquarium},
    {"Ignore Raycast", 2},
}};

}  // namespace

// Exact, case-sensitive match: "UI" gives 5, "ui" gives -1.
int LayerNames::NameToLayer(std::string_view name) {
    for (const auto& [n, layer] : kLayers)
        if (n == name) return layer;
    return -1;
}

bool LayerNames::SetLayerRecursively(Node* node, std::string_view name) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
        log::Warningf("[Layer] no layer is named \"{}\"; {} keeps its layer", name,
                      node ? node->Path() : std::string("nothing"));
        return false;
    }
    // The name is resolved once, before a node is touched, so a bad name cannot leave a subtree
    // half changed. A null node with a known name still returns true.
    SetLayerRecursively(node, layer);
    return true;
}

void LayerNames::SetLayerRecursively(Node* node, int layer) {
    if (!node) return;
    node->layer = layer;
    for (std::size_t i = 0; i < node->ChildCount(); ++i) SetLayerRecursively(node->GetChild(i), layer);
}

}  // namespace mx
