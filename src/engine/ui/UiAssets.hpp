#pragma once
// Sprites for the UI by asset name: loaded bundles first, then the shipped resources, with
// the nine-slice borders of a sidecar "<sprite>.json" ({"border": [left, bottom, right,
// top]} in sprite pixels). A missing sprite warns once per name. Main thread only.

#include <array>
#include <memory>
#include <string_view>

namespace mx {

class Sprite;

class UiAssets {
public:
    static std::shared_ptr<const Sprite> FindSprite(std::string_view name);
    // Left, bottom, right, top; zeros without a readable sidecar.
    static std::array<float, 4> SliceBorder(std::string_view sprite_name);
    // Forgets which names were warned about (tests).
    static void ResetWarnings();
};

}  // namespace mx
