#pragma once
// Any entry as raw bytes (sounds, fonts, files the game reads itself).

#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class BytesAsset {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view) { return true; }
    static std::shared_ptr<const BytesAsset> Decode(const AssetLoadContext& ctx);

    std::string name;
    std::string bytes;
};

}  // namespace mx
