#pragma once
// What an asset type is given when one of its entries is decoded: the entry's path, its
// bytes, and a way to reach sibling sprites in the same container (atlases name theirs).
// Every asset type T provides AcceptsExtension, kDefaultExtension and Decode (see AssetType).

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mx {

class Sprite;

struct AssetLoadContext {
    std::string_view path;  // lower-case entry path, or the resource file's path below the root
    std::string bytes;
    // Loads a sprite of the same bundle or resource folder by the name an atlas gives.
    std::function<std::shared_ptr<const Sprite>(std::string_view)> sibling_sprite;
};

// The name an asset gets: the file name without its extension.
std::string AssetNameOf(std::string_view path);

template <class T>
concept AssetType = requires(std::string_view ext, const AssetLoadContext& ctx) {
    { T::AcceptsExtension(ext) } -> std::convertible_to<bool>;  // lower case, no dot ("csv")
    { T::kDefaultExtension } -> std::convertible_to<std::string_view>;
    { T::Decode(ctx) } -> std::convertible_to<std::shared_ptr<const T>>;  // null on failure (logged)
};

}  // namespace mx
