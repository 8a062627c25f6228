#pragma once
// A text file from a bundle or the shipped resources (tables, documents, lists), as bytes
// taken for UTF-8. Immutable once loaded; holders keep it alive past an unload.

#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class TextAsset {
public:
    static constexpr std::string_view kDefaultExtension = "";
    static bool AcceptsExtension(std::string_view ext);
    static std::shared_ptr<const TextAsset> Decode(const AssetLoadContext& ctx);

    TextAsset(std::string asset_name, std::string content)
        : name(std::move(asset_name)), text(std::move(content)) {}

    std::string name;  // file name without extension
    std::string text;
};

}  // namespace mx
