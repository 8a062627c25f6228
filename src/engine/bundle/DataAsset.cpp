/*
 * Turns an entry into a named JSON document through the parser it shares with JsonAsset.
 */
#include "engine/bundle/DataAsset.hpp"

#include "engine/bundle/JsonAsset.hpp"

namespace mx {

std::shared_ptr<const DataAsset> DataAsset::Decode(const AssetLoadContext& ctx) {
    auto asset = std::make_shared<DataAsset>();
    if (!ParseJsonDocument(ctx, asset->name, asset->json)) return nullptr;
    return asset;
}

}  // namespace mx
