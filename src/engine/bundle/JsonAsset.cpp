/*
 * Parses an entry's bytes into an ordered JSON value, through a helper open to other JSON kinds.
 */
#include "engine/bundle/JsonAsset.hpp"

#include "engine/Log.hpp"

namespace mx {

bool ParseJsonDocument(const AssetLoadContext& ctx, std::string& name, nlohmann::ordered_json& json) {
    name = AssetNameOf(ctx.path);
    // The false turns exceptions off: bad input comes back as a discarded value, tested next.
    json = nlohmann::ordered_json::parse(ctx.bytes, nullptr, false);
    if (json.is_discarded()) {
        log::Errorf("[Assetbundle] {} is not valid JSON", ctx.path);
        return false;
    }
    return true;
}

std::shared_ptr<const JsonAsset> JsonAsset::Decode(const AssetLoadContext& ctx) {
    auto asset = std::make_shared<JsonAsset>();
    if (!ParseJsonDocument(ctx, asset->name, asset->json)) return nullptr;
    return asset;
}

}  // namespace mx
