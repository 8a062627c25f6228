#include "engine/bundle/JsonAsset.hpp"

#include "engine/Log.hpp"

namespace mx {

std::shared_ptr<const JsonAsset> JsonAsset::Decode(const AssetLoadContext& ctx) {
    auto asset = std::make_shared<JsonAsset>();
    asset->name = AssetNameOf(ctx.path);
    asset->json = nlohmann::ordered_json::parse(ctx.bytes, nullptr, false);
    if (asset->json.is_discarded()) {
        log::Errorf("[Assetbundle] {} is not valid JSON", ctx.path);
        return nullptr;
    }
    return asset;
}

}  // namespace mx
