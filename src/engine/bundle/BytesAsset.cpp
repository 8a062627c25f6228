/*
 * Wraps an entry's bytes unchanged; Decode copies them from the context and never returns null.
 */
#include "engine/bundle/BytesAsset.hpp"

namespace mx {

std::shared_ptr<const BytesAsset> BytesAsset::Decode(const AssetLoadContext& ctx) {
    auto asset = std::make_shared<BytesAsset>();
    asset->name = AssetNameOf(ctx.path);
    asset->bytes = ctx.bytes;
    return asset;
}

}  // namespace mx
