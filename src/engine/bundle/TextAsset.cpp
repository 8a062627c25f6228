/*
 * Decides which extensions count as text and copies an entry's bytes into an asset without
 * checking their encoding.
 */
#include "engine/bundle/TextAsset.hpp"

#include <array>

namespace mx {

// Compares exactly, so the caller must pass lower case; an empty extension is refused.
bool TextAsset::AcceptsExtension(std::string_view ext) {
    static constexpr std::array<std::string_view, 10> kText = {"txt",  "csv", "json", "xml", "bytes",
                                                               "html", "htm", "yaml", "fnt", "md"};
    for (std::string_view e : kText) {
        if (e == ext) return true;
    }
    return false;
}

std::shared_ptr<const TextAsset> TextAsset::Decode(const AssetLoadContext& ctx) {
    return std::make_shared<const TextAsset>(AssetNameOf(ctx.path), ctx.bytes);
}

}  // namespace mx
